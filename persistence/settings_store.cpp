#include "persistence/settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <thread>

#include "persistence/ini_file.h"

namespace morvane {

namespace {

std::string ReadError(std::string_view name) {
  return "Ungültiger Datentyp für '" + std::string(name) + "'";
}
std::string CreateError(std::string_view section) {
  return "Erzeugung von Schlüssel " + std::string(section) + " misslungen";
}

// Closes a descriptor on every path out.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Close and report the error a delayed write may only show here.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

enum class ReadStatus { kOk, kMissing, kUnreadable };

ReadStatus ReadFile(const std::string& path, std::string& content, struct stat* info = nullptr) {
  content.clear();
  // O_NONBLOCK: a FIFO put in the file's place must not hang the game.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::kMissing : ReadStatus::kUnreadable;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadStatus::kUnreadable;
  if (static_cast<std::uint64_t>(st.st_size) > SettingsStore::kMaxFileSize) {
    return ReadStatus::kUnreadable;
  }
  if (info) *info = st;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return ReadStatus::kUnreadable;
    }
    content.append(buffer, static_cast<std::size_t>(got));
    if (content.size() > SettingsStore::kMaxFileSize) return ReadStatus::kUnreadable;
  }
  return ReadStatus::kOk;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p; new folders are private to the user, as the XDG rules ask.
bool MakeFolders(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  const std::string parent = ParentOf(dir);
  if (parent != dir && !MakeFolders(parent)) return false;
  if (::mkdir(dir.c_str(), 0700) == 0) return true;
  return errno == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file to replace: the end of a chain of symbolic links, so that a linked
// settings file stays linked, also when its target does not exist yet. Empty
// when the chain cannot be followed (a loop, an unreadable link).
std::string ResolveTarget(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string link(PATH_MAX, '\0');
    const ssize_t len = ::readlink(current.c_str(), link.data(), link.size());
    if (len <= 0 || static_cast<std::size_t>(len) >= link.size()) return {};
    link.resize(static_cast<std::size_t>(len));
    current = link.front() == '/' ? link : ParentOf(current) + "/" + link;
  }
  return {};
}

// What changes whenever a writer replaces the file.
struct FileMark {
  bool exists = false;
  ino_t inode = 0;
  timespec modified{};
  off_t size = 0;
  friend bool operator==(const FileMark& a, const FileMark& b) {
    return a.exists == b.exists && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
  }
};

FileMark MarkOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileMark{true, st.st_ino, st.st_mtim, st.st_size};
}

// Takes the write lock, giving up when the copy that holds it has shown no
// progress (no finished write of `watched`) for `wait`: a copy that hangs or
// is stopped must not freeze this one, while busy writers only take turns.
bool LockWithin(int fd, const std::string& watched, std::chrono::milliseconds wait) {
  auto deadline = std::chrono::steady_clock::now() + wait;
  FileMark last = MarkOf(watched);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto now = std::chrono::steady_clock::now();
    if (FileMark mark = MarkOf(watched); !(mark == last)) {
      last = mark;
      deadline = now + wait;
    } else if (now >= deadline) {
      return false;
    }
  }
}

std::atomic<unsigned> tempCounter{0};

// "." + base + ".tmp" + pid + "-" + counter: the writer's process is in the name.
std::string TempPrefix(const std::string& base) {
  return "." + base + ".tmp";
}

// The writing process of a temporary file of ours, 0 when the name is not one.
pid_t TempWriter(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return 0;
  const std::string_view counter = name.substr(dash + 1);
  std::int32_t pid = 0;
  const bool digits = !counter.empty() && counter.find_first_not_of("0123456789") == counter.npos;
  if (!digits || !ParseInt32(name.substr(0, dash), pid) || name.front() < '0' ||
      name.front() > '9') {
    return 0;
  }
  return static_cast<pid_t>(pid);
}

// Removes the temporary files that writers killed mid-write left behind. Only
// files of processes that are gone and that no one holds locked go: a live
// copy (even one in another process namespace) locks its file while it writes.
void RemoveStaleTemps(const std::string& dir, const std::string& base) {
  DIR* folder = ::opendir(dir.c_str());
  if (!folder) return;
  const std::string prefix = TempPrefix(base);
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    const pid_t writer = TempWriter(name, prefix);
    if (writer <= 0 || writer == self) continue;
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;  // still running
    const std::string path = dir + "/" + name;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) continue;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlink(path.c_str());
  }
  ::closedir(folder);
}

// The user made the file read-only: the write bit of its owner is off. The
// mode bits decide, since the access check always passes for root.
bool IsReadOnly(const std::string& path, const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

bool ParseInt32(std::string_view text, std::int32_t& out) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > std::int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {}

std::string SettingsStore::WriteError(std::string_view name) {
  return "Fehler beim Setzen der Daten für '" + std::string(name) + "'";
}

std::string SettingsStore::DefaultPath() {
  std::string base;
  // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    std::string homeDir = home ? home : "";
    if (homeDir.empty()) {
      if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    base = homeDir + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/Pelmora/Morvane/V2.ini";
}

std::string SettingsStore::LoadText(std::string_view section, std::string_view name,
                                    std::string_view def) const {
  try {
    lastError_.clear();
    std::string content;
    switch (ReadFile(path_, content)) {
      case ReadStatus::kMissing:
        return std::string(def);
      case ReadStatus::kUnreadable:
        lastError_ = ReadError(name);
        return std::string(def);
      case ReadStatus::kOk:
        break;
    }
    if (auto value = ini::Document::Parse(content).Get(section, name)) return *value;
    return std::string(def);
  } catch (...) {
    // Out of memory is the only way here; the caller still gets a usable value.
    lastError_ = ReadError(name);
    return std::string(def);
  }
}

std::int32_t SettingsStore::LoadNumber(std::string_view section, std::string_view name,
                                       std::int32_t def) const {
  std::int32_t value = def;
  if (!ParseInt32(LoadText(section, name, {}), value)) return def;
  return value;
}

bool SettingsStore::LoadFlag(std::string_view section, std::string_view name, bool def) const {
  return LoadNumber(section, name, def ? 1 : 0) != 0;
}

bool SettingsStore::StoreFlag(std::string_view section, std::string_view name, bool value) {
  return StoreText(section, name, value ? "1" : "0");
}

bool SettingsStore::StoreNumber(std::string_view section, std::string_view name,
                                std::int32_t value) {
  return StoreText(section, name, std::to_string(value));
}

bool SettingsStore::StoreText(std::string_view section, std::string_view name,
                              std::string_view value) {
  try {
    return StoreTexts(section, {{std::string(name), std::string(value)}});
  } catch (...) {
    lastError_ = WriteError(name);
    return false;
  }
}

bool SettingsStore::StoreTexts(std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& values) {
  lastError_.clear();
  const std::string firstName = values.empty() ? std::string() : values.front().first;
  try {
    if (!ini::IsValidSectionName(section)) {
      lastError_ = CreateError(section);
      return false;
    }
    for (const auto& [name, value] : values) {
      if (!ini::IsValidKey(name)) {
        lastError_ = WriteError(name);
        return false;
      }
    }
    if (!MakeFolders(ParentOf(path_))) {
      lastError_ = CreateError(section);
      return false;
    }
    lastError_ = WriteError(firstName);  // cleared again on success

    const std::string target = ResolveTarget(path_);
    if (target.empty()) return false;
    const std::string dir = ParentOf(target);
    const std::string base = target.substr(target.find_last_of('/') + 1);
    // Copies of the game take turns here, so each merges into the other's last write.
    Fd lock(::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
    if (lock.get() < 0) return false;
    if (!LockWithin(lock.get(), target, kLockWait)) return false;
    RemoveStaleTemps(dir, base);

    std::string content;
    struct stat old {};
    const ReadStatus status = ReadFile(target, content, &old);
    // Never replace what could not be read: that would lose every value in it.
    if (status == ReadStatus::kUnreadable) return false;
    ini::Document doc = ini::Document::Parse(content);
    for (const auto& [name, value] : values) doc.Set(section, name, value);
    const std::string text = doc.Serialize();
    // A file the store could not read back would lose every value in it.
    if (text.size() > kMaxFileSize) return false;

    // A read-only settings file is the user's wish that it stays as it is.
    if (status == ReadStatus::kOk && IsReadOnly(target, old)) return false;

    std::string tempPath;
    Fd temp;
    for (int attempt = 0; attempt < 100; ++attempt) {
      tempPath = dir + "/" + TempPrefix(base) + std::to_string(::getpid()) + "-" +
                 std::to_string(tempCounter++);
      const int fd =
          ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      const int err = errno;
      temp.Reset(fd);
      if (fd >= 0 || err != EEXIST) break;
    }
    if (temp.get() < 0) return false;
    // Marks the file as being written, for the clean-up of other copies.
    static_cast<void>(::flock(temp.get(), LOCK_EX | LOCK_NB));
    bool ok = true;
    if (status == ReadStatus::kOk) ok = ::fchmod(temp.get(), old.st_mode & 07777) == 0;
    ok = ok && WriteAll(temp.get(), text) && ::fsync(temp.get()) == 0;
    ok = temp.Close() && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
      ::unlink(tempPath.c_str());
      return false;
    }
    // Make the rename itself durable; the new file is complete whether or not this works.
    if (Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dirFd.get() >= 0) {
      ::fsync(dirFd.get());
    }
    lastError_.clear();
    return true;
  } catch (...) {
    lastError_ = WriteError(firstName);
    return false;
  }
}

}  // namespace morvane
