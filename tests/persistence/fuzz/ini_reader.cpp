// Fuzzes the settings file reader: any content parses, cleans up to a file
// that reads back the same, keeps every value through a write, and every text
// round-trips through the value encoding.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "persistence/ini_file.h"
#include "persistence/settings_store.h"

using morvane::SettingsStore;
namespace ini = morvane::ini;

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

// A plain array: it must outlive the exit handler that removes the folder.
char tempDir[64];

const char* TempDir() {
  if (tempDir[0] == 0) {
    // tmpfs where there is one: the store syncs every write to disk.
    strcpy(tempDir, access("/dev/shm", W_OK) == 0 ? "/dev/shm/morvane-fuzz-XXXXXX"
                                                  : "/tmp/morvane-fuzz-XXXXXX");
    Check(mkdtemp(tempDir) != nullptr);
    atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(tempDir, ignored);
    });
  }
  return tempDir;
}

const std::string& TempFile() {
  static const std::string path = std::string(TempDir()) + "/V2.ini";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);

  const ini::Document doc = ini::Document::Parse(content);
  const std::string clean = doc.Serialize();
  const ini::Document again = ini::Document::Parse(clean);
  Check(again.Serialize() == clean);
  for (const ini::Section& s : doc.sections()) {
    for (const ini::Entry& e : s.entries) {
      if (!e.comment) Check(again.Get(s.name, e.key) == e.text);
    }
  }

  Check(ini::DecodeValue(ini::EncodeValue(content)) == std::string(content));

  // Through the real store: reads never fail on content, and a write keeps
  // every other value.
  SettingsStore store(TempFile());
  {
    FILE* f = fopen(TempFile().c_str(), "wb");
    Check(f != nullptr);
    Check(fwrite(data, 1, size, f) == size);
    fclose(f);
  }
  const std::int32_t tongue = store.LoadNumber("common", "tongue", -1);
  Check(store.lastError().empty());
  std::int32_t parsed = 0;
  const auto text = doc.Get("common", "tongue");
  Check(tongue == (text && morvane::ParseInt32(*text, parsed) ? parsed : -1));
  Check(store.StoreText("common", "player0", content));
  Check(store.LoadText("common", "player0", "") == content);
  for (const ini::Section& s : doc.sections()) {
    for (const ini::Entry& e : s.entries) {
      // Names match without regard to case: "[Common]" "Player0" is the value just written.
      if (e.comment || (ini::FoldCase(s.name) == "common" && ini::FoldCase(e.key) == "player0")) {
        continue;
      }
      Check(store.LoadText(s.name, e.key, "\x01missing") == e.text);
    }
  }
  return 0;
}
