#include "persistence/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "test_folder.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ReadFileText;
using testing::TestFolder;
using testing::WriteFileText;

const std::string kReadError = "Ungültiger Datentyp für 'sound'";
const std::string kCreateError = "Erzeugung von Schlüssel common misslungen";
const std::string kWriteError = "Fehler beim Setzen der Daten für 'sound'";

class persistence_store : public ::testing::Test {
 protected:
  // Everything in the folder but the settings file and its lock file.
  std::set<std::string> StrayFiles() const {
    std::set<std::string> stray;
    for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path())) {
      const std::string name = e.path().filename().string();
      if (name != "V2.ini" && name != "V2.ini.lock") stray.insert(name);
    }
    return stray;
  }

  TestFolder folder_;
  std::string path_ = SettingsStore::DefaultPath();
  SettingsStore store_{path_};
};

TEST_F(persistence_store, DefaultPathFollowsXdgRules) {
  EXPECT_EQ(path_, folder_.dir() + "/Pelmora/Morvane/V2.ini");
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored
  EXPECT_EQ(SettingsStore::DefaultPath(), "/home/someone/.config/Pelmora/Morvane/V2.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsStore::DefaultPath(), "/home/someone/.config/Pelmora/Morvane/V2.ini");
  ::setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  EXPECT_EQ(SettingsStore::DefaultPath(), "/cfg/Pelmora/Morvane/V2.ini");
  ::setenv("HOME", home.c_str(), 1);
}

TEST_F(persistence_store, EmptyStoreGivesDefaultsAndCreatesNothing) {
  EXPECT_TRUE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), -1);
  EXPECT_EQ(store_.LoadText("common", "player", "Tavrix"), "Tavrix");
  EXPECT_EQ(store_.LoadText("common", "MainForm", ""), "");
  EXPECT_EQ(store_.lastError(), "");
  EXPECT_FALSE(fs::exists(folder_.dir() + "/Pelmora"));
}

TEST_F(persistence_store, NumbersAndFlagsConvertStoredText) {
  struct Case {
    const char* stored;
    std::int32_t number;  // read with default -1
    bool flag;            // read with default yes
  };
  const Case cases[] = {
      {"0", 0, false},
      {"1", 1, true},
      {"2", 2, true},
      {"-1", -1, true},
      {"+7", 7, true},
      {"007", 7, true},
      {"", -1, true},
      {"abc", -1, true},
      {"12abc", -1, true},
      {"0x10", -1, true},
      {"1.5", -1, true},
      {"- 1", -1, true},
      {"2147483647", 2147483647, true},
      {"-2147483648", INT32_MIN, true},
      {"2147483648", -1, true},
      {"99999999999999999999", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
    ASSERT_TRUE(store_.StoreText("common", "tongue", c.stored));
    EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), c.number);
    EXPECT_EQ(store_.LoadFlag("common", "tongue", true), c.flag);
  }
  // Non-numeric text gives the caller's default, whichever it is.
  ASSERT_TRUE(store_.StoreText("common", "sound", "on"));
  EXPECT_FALSE(store_.LoadFlag("common", "sound", false));
  EXPECT_EQ(store_.LoadNumber("common", "sound", 42), 42);

  ASSERT_TRUE(store_.StoreFlag("common", "sound", false));
  EXPECT_EQ(store_.LoadText("common", "sound", ""), "0");
  ASSERT_TRUE(store_.StoreFlag("common", "sound", true));
  EXPECT_EQ(store_.LoadText("common", "sound", ""), "1");
  ASSERT_TRUE(store_.StoreNumber("common", "tongue", INT32_MIN));
  EXPECT_EQ(store_.LoadText("common", "tongue", ""), "-2147483648");
  EXPECT_EQ(store_.LoadNumber("common", "tongue", 0), INT32_MIN);
}

std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

TEST_F(persistence_store, AwkwardTextsRoundTrip) {
  const std::vector<std::string> texts = {"Smith, John",
                                          "a,b,,c,",
                                          "@Variant(\\0\\0\\0)",
                                          "@",
                                          "\"quoted\"",
                                          "\"",
                                          "\"\"",
                                          "say \"hi\"",
                                          "back\\slash\\",
                                          "C:\\temp\\new",
                                          "a=b",
                                          "=",
                                          "x;y",
                                          ";lead",
                                          "#hash",
                                          "[common]",
                                          " lead",
                                          "trail ",
                                          "  ",
                                          "\t",
                                          "Müller Ñandú Zoë 日本",
                                          "line\nbreak\r\n",
                                          "\\x41",
                                          "\\",
                                          "nul\0inside"s,
                                          "\0"s,
                                          "\xff\xfe broken \xc3",
                                          AllBytes(),
                                          "\xEF\xBB\xBF"
                                          "bom",
                                          "",
                                          "Vu. Ruzov"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(store_.StoreText("common", "player" + std::to_string(i), texts[i])) << i;
  }
  SettingsStore other(path_);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(other.LoadText("common", "player" + std::to_string(i), "default"), texts[i])
        << "text " << i;
  }
  // One line per value plus the header, all of it valid text.
  const std::string file = ReadFileText(path_);
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), static_cast<long>(texts.size() + 1));
  EXPECT_EQ(file.find('\0'), std::string::npos);
  EXPECT_EQ(StrayFiles(), std::set<std::string>{});
}

TEST_F(persistence_store, HandEditedValuesReadAsTheyLook) {
  WriteFileText(path_,
                "; edited by hand\n"
                "[common]\n"
                "player = Smith, John  \n"
                "player0=@Variant(abc)\n"
                "player1=\"Jane\"\n"
                "player2=\"not \"our\" quoting\"\n"
                "player3=C:\\new\\x\n"
                "player4=a=b;c # not a comment\n"
                "sound=0\r\n"
                "MainForm=200,0,1,10,20,510,386\n");
  EXPECT_EQ(store_.LoadText("common", "player", ""), "Smith, John");
  EXPECT_EQ(store_.LoadText("common", "player0", ""), "@Variant(abc)");
  EXPECT_EQ(store_.LoadText("common", "player1", ""), "Jane");
  EXPECT_EQ(store_.LoadText("common", "player2", ""), "\"not \"our\" quoting\"");
  EXPECT_EQ(store_.LoadText("common", "player3", ""), "C:\\new\\x");
  EXPECT_EQ(store_.LoadText("common", "player4", ""), "a=b;c # not a comment");
  EXPECT_FALSE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.LoadText("common", "MainForm", ""), "200,0,1,10,20,510,386");

  // A write keeps the hand-written form of plain values.
  ASSERT_TRUE(store_.StoreText("common", "tongue", "1"));
  const std::string file = ReadFileText(path_);
  EXPECT_NE(file.find("; edited by hand\n"), std::string::npos);
  EXPECT_NE(file.find("\nplayer=Smith, John\n"), std::string::npos);
  EXPECT_NE(file.find("\nplayer3=C:\\new\\x\n"), std::string::npos);
}

TEST_F(persistence_store, DamagedFileReadsDefaultsAndNextWriteCleansIt) {
  WriteFileText(path_,
                "\x7f"
                "ELF\x01\x02\x00\x00junk\n"
                "global=kept\n"
                "[common\n"
                "[common]\n"
                "line without equals sign\n"
                "=no name\n"
                "tongue=99999999999999999999\n"
                "player=first\n"
                "player=second\n"
                "player1=\xc0\xaf latin1 M\xfcller\n"
                "player2=ok\0hidden\n"
                "[other]\n"
                "key=value\n"
                "[common]\n"
                "sound=0\n"
                "player3=\xef\xbf\xbd fine\n"s);
  EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), -1);
  EXPECT_EQ(store_.LoadText("common", "player", ""), "second");
  EXPECT_EQ(store_.LoadText("common", "player1", "Tavrix"), "Tavrix");
  EXPECT_EQ(store_.LoadText("common", "player2", "Tavrix"), "Tavrix");
  EXPECT_FALSE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.LoadText("other", "key", ""), "value");
  EXPECT_EQ(store_.lastError(), "");

  ASSERT_TRUE(store_.StoreNumber("common", "tongue", 1));
  EXPECT_EQ(ReadFileText(path_),
            "global=kept\n"
            "\n"
            "[common]\n"
            "tongue=1\n"
            "player=second\n"
            "sound=0\n"
            "player3=\xef\xbf\xbd fine\n"
            "\n"
            "[other]\n"
            "key=value\n");
}

TEST_F(persistence_store, MissingSectionGivesDefaults) {
  WriteFileText(path_, "[elsewhere]\nsound=0\ntongue=1\n");
  EXPECT_TRUE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), -1);
}

TEST_F(persistence_store, TwoCopiesWritingAlternatelyShareOneState) {
  SettingsStore first(path_), second(path_);
  ASSERT_TRUE(first.StoreFlag("common", "sound", false));
  ASSERT_TRUE(second.StoreNumber("common", "tongue", 1));
  EXPECT_FALSE(second.LoadFlag("common", "sound", true));
  EXPECT_EQ(first.LoadNumber("common", "tongue", -1), 1);
  ASSERT_TRUE(first.StoreText("common", "player", "One"));
  ASSERT_TRUE(second.StoreText("common", "player", "Two"));  // the last writer wins
  EXPECT_EQ(first.LoadText("common", "player", ""), "Two");
  EXPECT_FALSE(first.LoadFlag("common", "sound", true));
  EXPECT_EQ(second.LoadNumber("common", "tongue", -1), 1);
}

// Writers that overlap in time merge under the lock: none wipes out another's value.
TEST_F(persistence_store, OverlappingWritersLoseNothing) {
  constexpr int kWriters = 4, kValues = 25;
  std::vector<std::thread> writers;
  std::vector<int> failures(kWriters, 0);
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      SettingsStore store(path_);
      for (int v = 0; v < kValues; ++v) {
        const std::string name = "w" + std::to_string(w) + "v" + std::to_string(v);
        if (!store.StoreText("common", name, name)) ++failures[w];
      }
    });
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
  for (int w = 0; w < kWriters; ++w) {
    for (int v = 0; v < kValues; ++v) {
      const std::string name = "w" + std::to_string(w) + "v" + std::to_string(v);
      EXPECT_EQ(store_.LoadText("common", name, "lost"), name);
    }
  }
  EXPECT_EQ(StrayFiles(), std::set<std::string>{});
}

TEST_F(persistence_store, StoreTextsWritesEverythingInOneUpdate) {
  ASSERT_TRUE(store_.StoreText("common", "sound", "0"));
  ASSERT_TRUE(store_.StoreTexts("common", {{"player", "P"}, {"player0", "a"}, {"player1", "b"}}));
  EXPECT_EQ(store_.LoadText("common", "player", ""), "P");
  EXPECT_EQ(store_.LoadText("common", "player0", ""), "a");
  EXPECT_EQ(store_.LoadText("common", "player1", ""), "b");
  EXPECT_EQ(store_.LoadText("common", "sound", ""), "0");
}

TEST_F(persistence_store, FolderThatCannotBeCreated) {
  WriteFileText(folder_.dir() + "/Pelmora", "a file where a folder belongs");
  EXPECT_FALSE(store_.StoreFlag("common", "sound", true));
  EXPECT_EQ(store_.lastError(), kCreateError);
  // Reading there is just an empty store.
  EXPECT_TRUE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.lastError(), "");
  // Success clears the message.
  SettingsStore elsewhere(folder_.dir() + "/fine/V2.ini");
  EXPECT_TRUE(elsewhere.StoreFlag("common", "sound", true));
  EXPECT_EQ(elsewhere.lastError(), "");
}

TEST_F(persistence_store, UnreadableFileGivesDefaultsAndIsNeverReplaced) {
  fs::create_directories(path_);  // a folder where the file belongs
  EXPECT_TRUE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.lastError(), kReadError);
  EXPECT_FALSE(store_.StoreFlag("common", "sound", false));
  EXPECT_EQ(store_.lastError(), kWriteError);
  EXPECT_TRUE(fs::is_directory(path_));
  fs::remove(path_);

  // Too large to be a settings file: kept as it is, values and all.
  WriteFileText(path_, "[common]\nsound=0\n");
  fs::resize_file(path_, SettingsStore::kMaxFileSize + 1);
  EXPECT_TRUE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.lastError(), kReadError);
  EXPECT_FALSE(store_.StoreFlag("common", "sound", true));
  EXPECT_EQ(store_.lastError(), kWriteError);
  EXPECT_EQ(fs::file_size(path_), SettingsStore::kMaxFileSize + 1);
  EXPECT_EQ(StrayFiles(), std::set<std::string>{});
}

// A write cut short (here by a file size limit, as a full disk would) leaves
// the old file whole and no temporary file behind.
TEST_F(persistence_store, InterruptedWriteKeepsTheOldFile) {
  ASSERT_TRUE(store_.StoreTexts("common", {{"sound", "0"}, {"player", "Old"}}));
  const std::string before = ReadFileText(path_);

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool stored =
      store_.StoreTexts("common", {{"sound", "1"}, {"player", std::string(500, 'x')}});
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(stored);
  EXPECT_EQ(store_.lastError(), kWriteError);
  EXPECT_EQ(ReadFileText(path_), before);
  EXPECT_FALSE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(StrayFiles(), std::set<std::string>{});
}

TEST_F(persistence_store, NamesTheFileCannotHoldAreRefused) {
  EXPECT_FALSE(store_.StoreText("common", "a=b", "x"));
  EXPECT_EQ(store_.lastError(), "Fehler beim Setzen der Daten für 'a=b'");
  EXPECT_FALSE(store_.StoreText("common", "", "x"));
  EXPECT_FALSE(store_.StoreText("common", "two\nlines", "x"));
  EXPECT_FALSE(store_.StoreText("com]mon", "sound", "x"));
  EXPECT_EQ(store_.lastError(), "Erzeugung von Schlüssel com]mon misslungen");
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(persistence_store, LinkedSettingsFileStaysLinked) {
  const std::string real = folder_.dir() + "/dotfiles/morvane.ini";
  WriteFileText(real, "[common]\nsound=0\n");
  fs::create_directories(fs::path(path_).parent_path());
  fs::create_symlink(real, path_);
  ASSERT_TRUE(store_.StoreNumber("common", "tongue", 0));
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(ReadFileText(real), "[common]\nsound=0\ntongue=0\n");
}

}  // namespace
}  // namespace morvane
