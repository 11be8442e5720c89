// A temporary config folder for one test: XDG_CONFIG_HOME points into it, so
// no test ever touches the real home.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace morvane::testing {

class TestFolder {
 public:
  TestFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "morvane-test-XXXXXX").string();
    // mkdtemp replaces the six X in tmpl's buffer in place and creates that directory.
    dir_ = ::mkdtemp(tmpl.data());
    // The old value is kept so the destructor can restore it; when the variable was absent,
    // oldXdg_ stays empty and the destructor unsets it instead.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg_ = old;
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  ~TestFolder() {
    if (oldXdg_) {
      ::setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ignored);
  }
  // A copy would restore the variable and remove the same directory a second time.
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::optional<std::string> oldXdg_;
};

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileText(const std::string& path, const std::string& text) {
  // Missing parent directories are created first, so tests can write nested paths inside the
  // folder.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace morvane::testing
