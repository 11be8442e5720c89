/*
 * Exercises the file-backed settings store end to end inside a fresh test folder. The tests cover
 * where the file lives, how stored text converts to numbers and flags, and how hand-edited or
 * damaged files are read and rewritten. They also check writes under competing writers, locks held
 * elsewhere, leftovers of killed writers, size limits, read-only files and symbolic links. Every
 * test gets its own folder and a store on the default path, which the first test expects to
 * resolve inside that folder.
 */
#include "persistence/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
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

// These are the exact lastError texts for a failed read, a section that cannot be created, and a
// failed write of 'sound'. They are compared verbatim, so changing the store's wording breaks
// these tests.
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
      // The lock file is expected to stay beside the settings file, so only other names count as
      // strays. Tests use this set to prove that no temporary file survives a write.
      if (name != "V2.ini" && name != "V2.ini.lock") stray.insert(name);
    }
    return stray;
  }

  TestFolder folder_;
  // Members are initialised in declaration order, so DefaultPath runs only after folder_ is set
  // up, and the store is built on the finished path.
  std::string path_ = SettingsStore::DefaultPath();
  SettingsStore store_{path_};
};

TEST_F(persistence_store, DefaultPathFollowsXdgRules) {
  EXPECT_EQ(path_, folder_.dir() + "/Pelmora/Morvane/V2.ini");
  // HOME is saved here and restored at the end because setenv changes the environment for the
  // whole process.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored
  // A relative XDG_CONFIG_HOME counts as unset, so the path falls back to HOME plus .config, the
  // same as when the variable is absent.
  EXPECT_EQ(SettingsStore::DefaultPath(), "/home/someone/.config/Pelmora/Morvane/V2.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsStore::DefaultPath(), "/home/someone/.config/Pelmora/Morvane/V2.ini");
  ::setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  // An absolute value with a trailing slash is used as given, with no doubled slash in the result.
  EXPECT_EQ(SettingsStore::DefaultPath(), "/cfg/Pelmora/Morvane/V2.ini");
  ::setenv("HOME", home.c_str(), 1);
}

// With no file, every load returns the caller's default and leaves lastError empty. Neither a file
// nor a folder is created, because only writes create them.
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
  // A number must be the whole text as a decimal int32, with an optional sign and leading zeros
  // allowed. Trailing junk, hex, decimals, inner spaces and values out of range give the default
  // -1. A flag is false only for text that reads as the number 0; any other number is true, and
  // text that is not a number gives the default.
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
    // Every case overwrites the same key, so each pair of loads sees only that case's text.
    ASSERT_TRUE(store_.StoreText("common", "tongue", c.stored));
    EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), c.number);
    EXPECT_EQ(store_.LoadFlag("common", "tongue", true), c.flag);
  }
  // Non-numeric text gives the caller's default, whichever it is.
  ASSERT_TRUE(store_.StoreText("common", "sound", "on"));
  EXPECT_FALSE(store_.LoadFlag("common", "sound", false));
  EXPECT_EQ(store_.LoadNumber("common", "sound", 42), 42);

  // Flags are written as "0" and "1", and numbers as plain decimal text, including INT32_MIN.
  ASSERT_TRUE(store_.StoreFlag("common", "sound", false));
  EXPECT_EQ(store_.LoadText("common", "sound", ""), "0");
  ASSERT_TRUE(store_.StoreFlag("common", "sound", true));
  EXPECT_EQ(store_.LoadText("common", "sound", ""), "1");
  ASSERT_TRUE(store_.StoreNumber("common", "tongue", INT32_MIN));
  EXPECT_EQ(store_.LoadText("common", "tongue", ""), "-2147483648");
  EXPECT_EQ(store_.LoadNumber("common", "tongue", 0), INT32_MIN);
}

// Builds every byte value from 0 to 255 once, NUL and all high bytes included.
std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

TEST_F(persistence_store, AwkwardTextsRoundTrip) {
  // These texts clash with ini syntax: separators, comment and section markers, quotes,
  // backslashes, whitespace at either end, line breaks, NUL, raw high bytes and the empty text.
  // Each must read back unchanged.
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
  // A new store on the same path proves that the values survive in the file, not only in the
  // writing store.
  SettingsStore other(path_);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(other.LoadText("common", "player" + std::to_string(i), "default"), texts[i])
        << "text " << i;
  }
  // One line per value plus the header, all of it valid text.
  const std::string file = ReadFileText(path_);
  // Exactly one line per key plus the [common] header, so every newline inside a value must be
  // escaped, and no raw NUL may reach the file.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), static_cast<long>(texts.size() + 1));
  EXPECT_EQ(file.find('\0'), std::string::npos);
  EXPECT_EQ(StrayFiles(), std::set<std::string>{});
}

TEST_F(persistence_store, HandEditedValuesReadAsTheyLook) {
  // Spaces around = and at the end of a value are trimmed, and a fully quoted value loses its
  // quotes. Malformed quoting stays literal, and a backslash outside quotes is an ordinary
  // character. ; and # after a value are part of the text, and a CRLF line ending reads like LF.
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
  // Adding one key rewrites the file but keeps the hand-written comment. Untouched plain values
  // are written back with the spaces around = and at the end removed, and their text unchanged.
  const std::string file = ReadFileText(path_);
  EXPECT_NE(file.find("; edited by hand\n"), std::string::npos);
  EXPECT_NE(file.find("\nplayer=Smith, John\n"), std::string::npos);
  EXPECT_NE(file.find("\nplayer3=C:\\new\\x\n"), std::string::npos);
}

TEST_F(persistence_store, DamagedFileReadsDefaultsAndNextWriteCleansIt) {
  // On load, a line before any header belongs to no section, and an unclosed [common line is
  // dropped. Lines without = or without a name are dropped too. An out-of-range number gives the
  // default, and a repeated key keeps its last value. Values that decoding rejects, including one
  // with an embedded NUL, read as missing. Everything after the unclosed [broken header, even a
  // later [] line, belongs to no known section.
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
                "player3=\xef\xbf\xbd fine\n"
                "[broken\n"  // what follows belongs to no section we know
                "sound=1\n"
                "player9=lost\n"
                "; and no comment either\n"
                "[]\n"
                "tongue=5\n"s);
  EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), -1);
  EXPECT_EQ(store_.LoadText("common", "player9", "Tavrix"), "Tavrix");
  EXPECT_EQ(store_.LoadText("common", "player", ""), "second");
  EXPECT_EQ(store_.LoadText("common", "player1", "Tavrix"), "Tavrix");
  EXPECT_EQ(store_.LoadText("common", "player2", "Tavrix"), "Tavrix");
  EXPECT_FALSE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.LoadText("other", "key", ""), "value");
  EXPECT_EQ(store_.lastError(), "");

  // The rewrite keeps only what was read: the headerless line, one merged [common] with tongue
  // replaced where it first stood and player reduced to its last value, and [other]. Junk, invalid
  // lines, rejected values and everything after the broken header disappear.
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

// The settings once lived in the registry, whose names ignore case.
TEST_F(persistence_store, NamesMatchWithoutRegardToCaseAndAreWrittenAsTheGameSpellsThem) {
  // Section and key names match without regard to case. [Common] and [COMMON] merge into one
  // section. Player and player are one key that keeps the first spelling's place and the last
  // value. Sound under [other] stays separate.
  WriteFileText(path_,
                "[Common]\n"
                "Sound=0\n"
                "TONGUE=1\n"
                "[COMMON]\n"
                "Player=Anna\n"
                "player=Ánna\n"
                "[other]\n"
                "Sound=1\n");
  EXPECT_FALSE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), 1);
  EXPECT_EQ(store_.LoadText("common", "player", ""), "Ánna");  // first place, last value
  EXPECT_EQ(store_.LoadText("common", "MainForm", "none"), "none");

  ASSERT_TRUE(store_.StoreFlag("common", "sound", true));
  ASSERT_TRUE(store_.StoreNumber("common", "tongue", 0));
  ASSERT_TRUE(store_.StoreText("common", "player", "Bob"));
  ASSERT_TRUE(store_.StoreText("common", "mainform", "x"));
  ASSERT_TRUE(store_.StoreText("common", "MainForm", "200,0,1,10,20,510,386"));
  // Writes respell existing names as the caller passes them. Writing mainform and then MainForm
  // leaves the last spelling, and the merged second header is gone.
  EXPECT_EQ(ReadFileText(path_),
            "[common]\n"
            "sound=1\n"
            "tongue=0\n"
            "player=Bob\n"
            "MainForm=200,0,1,10,20,510,386\n"
            "\n"
            "[other]\n"
            "Sound=1\n");
}

TEST_F(persistence_store, MissingSectionGivesDefaults) {
  WriteFileText(path_, "[elsewhere]\nsound=0\ntongue=1\n");
  EXPECT_TRUE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), -1);
}

TEST_F(persistence_store, TwoCopiesWritingAlternatelyShareOneState) {
  // Neither store keeps a private copy that hides the other's writes. Each sees the other's keys,
  // and when both write the same key, the later write wins.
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
  // Four threads, each with its own store, write 25 distinct keys at the same time. All 100 keys
  // must survive, which needs every write to merge into the current file under the lock rather
  // than into a stale copy.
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
  // StoreTexts sets several keys in one call and keeps the keys it does not name, such as sound.
  ASSERT_TRUE(store_.StoreTexts("common", {{"player", "P"}, {"player0", "a"}, {"player1", "b"}}));
  EXPECT_EQ(store_.LoadText("common", "player", ""), "P");
  EXPECT_EQ(store_.LoadText("common", "player0", ""), "a");
  EXPECT_EQ(store_.LoadText("common", "player1", ""), "b");
  EXPECT_EQ(store_.LoadText("common", "sound", ""), "0");
}

TEST_F(persistence_store, FolderThatCannotBeCreated) {
  // A plain file where the first folder of the path belongs makes directory creation fail. The
  // error names the section, and the next successful load clears lastError.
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
  // A directory at the settings path cannot be read. Loads give defaults with the read error, and
  // writes fail without removing the directory.
  fs::create_directories(path_);  // a folder where the file belongs
  EXPECT_TRUE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.lastError(), kReadError);
  EXPECT_FALSE(store_.StoreFlag("common", "sound", false));
  EXPECT_EQ(store_.lastError(), kWriteError);
  EXPECT_TRUE(fs::is_directory(path_));
  fs::remove(path_);

  // Too large to be a settings file: kept as it is, values and all.
  WriteFileText(path_, "[common]\nsound=0\n");
  // A file one byte over kMaxFileSize is refused on read, even though its text holds a valid
  // setting, and a write does not replace it.
  fs::resize_file(path_, SettingsStore::kMaxFileSize + 1);
  EXPECT_TRUE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(store_.lastError(), kReadError);
  EXPECT_FALSE(store_.StoreFlag("common", "sound", true));
  EXPECT_EQ(store_.lastError(), kWriteError);
  EXPECT_EQ(fs::file_size(path_), SettingsStore::kMaxFileSize + 1);
  EXPECT_EQ(StrayFiles(), std::set<std::string>{});
}

// A write never makes a file too large for the store to read back.
TEST_F(persistence_store, AWriteThatWouldPassTheSizeLimitFailsAndKeepsTheFile) {
  const std::string head = "[common]\nplayer0=";
  const std::string placement = "200,0,1,10,20,510,386";  // "MainForm=" + this + "\n": 31 bytes
  // The file is kMaxFileSize - 30 bytes, so adding the 31-byte MainForm line would exceed the
  // limit by one byte. The write fails and the file stays intact. One character less in the value
  // gives exactly kMaxFileSize, which is accepted.
  const std::string big =
      head + std::string(SettingsStore::kMaxFileSize - 30 - head.size() - 1, 'x') + "\n";
  WriteFileText(path_, big);
  EXPECT_FALSE(store_.StoreText("common", "MainForm", placement));
  EXPECT_EQ(store_.lastError(), "Fehler beim Setzen der Daten für 'MainForm'");
  EXPECT_EQ(ReadFileText(path_), big);
  // The long value still loads, and that successful read clears the write error.
  EXPECT_EQ(store_.LoadText("common", "player0", "").size(), big.size() - head.size() - 1);
  EXPECT_EQ(store_.lastError(), "");
  EXPECT_EQ(StrayFiles(), std::set<std::string>{});

  // Up to the limit itself is fine.
  ASSERT_TRUE(store_.StoreText("common", "MainForm", placement.substr(1)));
  EXPECT_EQ(fs::file_size(path_), SettingsStore::kMaxFileSize);
  EXPECT_EQ(store_.LoadText("common", "MainForm", ""), placement.substr(1));
}

// Another copy holding the write lock, from a thread of its own, until
// `release` has passed or the test is done with it. A busy one finishes a
// write of its own every 100 ms meanwhile (the file is replaced, not changed).
class LockHolder {
 public:
  LockHolder(const std::string& settings, std::chrono::milliseconds release, bool busy = false) {
    thread_ = std::thread([this, settings, release, busy] {
      // The lock file must already exist, so each test that uses LockHolder first makes a store
      // write.
      const int fd = ::open((settings + ".lock").c_str(), O_RDWR | O_CLOEXEC);
      // The mutex is taken before flock, so the constructor's wait on held_ cannot end before the
      // lock is really held.
      std::unique_lock<std::mutex> lk(m_);
      held_ = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
      cv_.notify_all();
      const auto end = std::chrono::steady_clock::now() + release;
      while (!done_ && std::chrono::steady_clock::now() < end) {
        // wait_for releases the mutex, so the destructor can set done_ and wake the thread early.
        // A busy holder wakes every 100 ms and replaces the settings file with a copy of itself
        // through a rename, while still holding the lock.
        cv_.wait_for(lk, busy ? std::chrono::milliseconds(100) : release);
        if (busy) {
          WriteFileText(settings + ".busy", ReadFileText(settings));
          fs::rename(settings + ".busy", settings);
        }
      }
      if (fd >= 0) ::close(fd);
    });
    std::unique_lock<std::mutex> lk(m_);
    // Blocks until the thread holds the lock, so the test's next write is sure to find it taken.
    cv_.wait(lk, [this] { return held_; });
  }
  ~LockHolder() {
    {
      std::lock_guard<std::mutex> lk(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false, held_ = false;
  std::thread thread_;
};

// A copy that holds the lock and gets nowhere (hung, or stopped in a
// debugger) delays a write only briefly; then the write fails and leaves the
// file as it was.
TEST_F(persistence_store, AWriteWaitsOnlyBrieflyForAHungCopy) {
  // This write also creates the lock file that LockHolder opens.
  ASSERT_TRUE(store_.StoreFlag("common", "sound", false));
  {
    // The 100 ms hold ends within the store's wait, so the write succeeds after the holder lets
    // go.
    LockHolder brief(path_, std::chrono::milliseconds(100));
    EXPECT_TRUE(store_.StoreNumber("common", "tongue", 1));
  }
  EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), 1);

  const std::string before = ReadFileText(path_);
  {
    // Holding for four times kLockWait outlasts the store's wait. The write must give up with the
    // write error and leave the file byte for byte as it was.
    LockHolder hung(path_, 4 * SettingsStore::kLockWait);
    EXPECT_FALSE(store_.StoreFlag("common", "sound", true));
    EXPECT_EQ(store_.lastError(), kWriteError);
  }
  EXPECT_EQ(ReadFileText(path_), before);
}

// Copies that keep finishing writes only take turns: a write waits for them
// beyond the wait for a hung one.
TEST_F(persistence_store, AWriteWaitsForBusyCopies) {
  ASSERT_TRUE(store_.StoreFlag("common", "sound", false));
  {
    // The holder keeps the lock beyond kLockWait but replaces the file every 100 ms. The write is
    // expected to keep waiting while the file keeps changing, and to succeed once the lock is
    // released.
    LockHolder busy(path_, SettingsStore::kLockWait + std::chrono::milliseconds(500), true);
    EXPECT_TRUE(store_.StoreFlag("common", "sound", true));
  }
  EXPECT_TRUE(store_.LoadFlag("common", "sound", false));
}

// Writers killed mid-write leave temporary files; the next write removes
// those of writers that are gone, never one that a live copy may be writing.
TEST_F(persistence_store, AWriteRemovesTheLeftoversOfDeadWritersOnly) {
  ASSERT_TRUE(store_.StoreFlag("common", "sound", false));
  // A child that exits at once and is reaped leaves behind a pid of a process that is gone,
  // standing for a killed writer.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // a pid that is gone
  const std::string dead = std::to_string(child), live = std::to_string(::getppid());
  const std::string dir = fs::path(path_).parent_path().string() + "/";
  // These must survive: the temporary files of the parent and of this process, both alive, and one
  // of the dead pid that is still flock-held. Names that do not match the temporary pattern of the
  // settings file exactly also survive: a non-numeric pid, a missing counter, another file's
  // prefix, and an unrelated file.
  const std::set<std::string> kept = {
      ".V2.ini.tmp" + live + "-3",                              // a running process
      ".V2.ini.tmp" + std::to_string(::getpid()) + "-999999",  // this one
      ".V2.ini.tmp" + dead + "-7",                              // locked: written elsewhere
      ".V2.ini.tmpx-1",  ".V2.ini.tmp" + dead,  ".other.tmp" + dead + "-1",
      "notes.txt"};
  for (const std::string& name : kept) WriteFileText(dir + name, "[common]\nsound=");
  // These two match the pattern, belong to the dead pid and are not locked, so the write must
  // remove them.
  for (const std::string& name : {".V2.ini.tmp" + dead + "-0", ".V2.ini.tmp" + dead + "-12"}) {
    WriteFileText(dir + name, "[common]\nsound=");
  }
  const int locked = ::open((dir + ".V2.ini.tmp" + dead + "-7").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(locked, LOCK_EX), 0);

  // The lock on the dead pid's -7 file is held across the write and released only after it, so the
  // store must skip that file.
  ASSERT_TRUE(store_.StoreNumber("common", "tongue", 0));
  ::close(locked);
  EXPECT_EQ(StrayFiles(), kept);
  // The truncated sound= lines of the leftovers never reach the settings file, so sound still
  // reads false.
  EXPECT_FALSE(store_.LoadFlag("common", "sound", true));
}

// A write cut short (here by a file size limit, as a full disk would) leaves
// the old file whole and no temporary file behind.
TEST_F(persistence_store, InterruptedWriteKeepsTheOldFile) {
  ASSERT_TRUE(store_.StoreTexts("common", {{"sound", "0"}, {"player", "Old"}}));
  const std::string before = ReadFileText(path_);

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ is ignored so that going over the 64-byte limit makes the write return an error
  // instead of ending the test process. The limit and the handler are restored right after the
  // call.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool stored =
      store_.StoreTexts("common", {{"sound", "1"}, {"player", std::string(500, 'x')}});
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  // The store must report failure, keep the old file whole, and remove its own temporary file.
  EXPECT_FALSE(stored);
  EXPECT_EQ(store_.lastError(), kWriteError);
  EXPECT_EQ(ReadFileText(path_), before);
  EXPECT_FALSE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(StrayFiles(), std::set<std::string>{});
}

TEST_F(persistence_store, NamesTheFileCannotHoldAreRefused) {
  // Key names with =, a line break, or no text, and a section name with ], cannot be held by the
  // file. They are refused before any file exists: a bad key gets the write error naming it, and a
  // bad section gets the create error.
  EXPECT_FALSE(store_.StoreText("common", "a=b", "x"));
  EXPECT_EQ(store_.lastError(), "Fehler beim Setzen der Daten für 'a=b'");
  EXPECT_FALSE(store_.StoreText("common", "", "x"));
  EXPECT_FALSE(store_.StoreText("common", "two\nlines", "x"));
  EXPECT_FALSE(store_.StoreText("com]mon", "sound", "x"));
  EXPECT_EQ(store_.lastError(), "Erzeugung von Schlüssel com]mon misslungen");
  EXPECT_FALSE(fs::exists(path_));
}

// The file's mode decides, not the access check, which always passes for root.
TEST_F(persistence_store, AReadOnlyFileIsNeverReplaced) {
  ASSERT_TRUE(store_.StoreFlag("common", "sound", false));
  const std::string before = ReadFileText(path_);
  // The folder stays writable, so only the file's own mode can stop the write.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(store_.StoreFlag("common", "sound", true));
  EXPECT_EQ(store_.lastError(), kWriteError);
  EXPECT_EQ(ReadFileText(path_), before);
  EXPECT_FALSE(store_.LoadFlag("common", "sound", true));
  EXPECT_EQ(StrayFiles(), std::set<std::string>{});

  fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(store_.StoreFlag("common", "sound", true));
  // The file left by the successful write keeps the earlier mode with owner write added back, the
  // equivalent of 0644.
  EXPECT_EQ(fs::status(path_).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(persistence_store, LinkedSettingsFileStaysLinked) {
  const std::string real = folder_.dir() + "/dotfiles/morvane.ini";
  WriteFileText(real, "[common]\nsound=0\n");
  fs::create_directories(fs::path(path_).parent_path());
  fs::create_symlink(real, path_);
  // Writing through the link changes the target file and leaves the link in place as a link.
  ASSERT_TRUE(store_.StoreNumber("common", "tongue", 0));
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(ReadFileText(real), "[common]\nsound=0\ntongue=0\n");

  // A link to a file not made yet, through a relative link: the write makes the file.
  fs::create_symlink("next.ini", folder_.dir() + "/dotfiles/relative.ini");
  fs::remove(path_);
  // Two relative links in a chain, each resolved from its own folder, lead to a file that does not
  // exist yet. Loads treat it as empty, and the write creates next.ini at the end of the chain.
  fs::create_symlink("../../dotfiles/relative.ini", path_);
  EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), -1);
  ASSERT_TRUE(store_.StoreNumber("common", "tongue", 1));
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_TRUE(fs::is_symlink(folder_.dir() + "/dotfiles/relative.ini"));
  EXPECT_EQ(ReadFileText(folder_.dir() + "/dotfiles/next.ini"), "[common]\ntongue=1\n");
  EXPECT_EQ(store_.LoadNumber("common", "tongue", -1), 1);

  // A loop of links cannot be written through, and stays as it is.
  fs::remove(path_);
  // A link to itself never resolves, so the write fails with the write error and the link stays as
  // it is.
  fs::create_symlink("V2.ini", path_);
  EXPECT_FALSE(store_.StoreNumber("common", "tongue", 0));
  EXPECT_EQ(store_.lastError(), "Fehler beim Setzen der Daten für 'tongue'");
  EXPECT_TRUE(fs::is_symlink(path_));
}

}  // namespace
}  // namespace morvane
