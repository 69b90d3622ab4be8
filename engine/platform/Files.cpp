#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#ifdef __EMSCRIPTEN__
#include "engine/platform/WebStorage.h"
#endif

namespace engine::Files {

namespace {
[[noreturn]] void CannotRead(const std::string& path, const std::string& why) {
  throw std::runtime_error("cannot read file '" + path + "': " + why);
}

[[noreturn]] void OverLimit(const std::string& path, size_t max_bytes) {
  throw TooLarge("cannot read file '" + path + "': it holds more than the " + std::to_string(max_bytes) +
                 " bytes such a file may");
}

[[noreturn]] void CannotWrite(const std::string& path, const std::string& why) {
  throw std::runtime_error("cannot write file '" + path + "': " + why);
}

// Closes the descriptor on every way out but Release.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int Release() { return std::exchange(fd, -1); }
};

// Writes all of content; false with errno set when a write fails.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A name no other write uses (this process and a count), so two writers of one file never share a
// temporary, and a name planted beforehand is passed over rather than written through.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> count{0};
  return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(count++);
}
}  // namespace

std::string ReadAll(const std::string& path, ReadRule rule) {
  // POSIX reads, because a stream opened on a folder reads as an empty file instead of failing.
  // Without O_NONBLOCK opening a FIFO waits for a writer that may never come; the type is checked
  // on the open file, so nothing can be swapped in between.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (rule.follow_links ? 0 : O_NOFOLLOW);
  const Descriptor file{::open(path.c_str(), flags)};
  if (file.fd < 0) {
    if (errno == ELOOP && !rule.follow_links) CannotRead(path, "it is a link, and this file is never one");
    CannotRead(path, std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) CannotRead(path, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) CannotRead(path, S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file");
  if (static_cast<uint64_t>(info.st_size) > rule.max_bytes) OverLimit(path, rule.max_bytes);
  std::string out;
  out.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      CannotRead(path, std::strerror(errno));
    }
    // A file that grows while it is read is held to the same limit.
    if (static_cast<size_t>(n) > rule.max_bytes - out.size()) OverLimit(path, rule.max_bytes);
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

std::optional<std::string> TryReadAll(const std::string& path, ReadRule rule) {
  try {
    return ReadAll(path, rule);
  } catch (const TooLarge&) {
    throw;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

void WriteAtomic(const std::string& path, std::string_view content) {
  const std::filesystem::path target(path);
  if (target.has_parent_path()) CreateDirectories(target.parent_path().string());
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = TemporaryName(path);
    // O_EXCL makes a new file or fails, also when a link stands at the name.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) CannotWrite(temp, std::strerror(errno));
  }
  if (!WriteAll(fd, content)) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    CannotWrite(temp, why);
  }
  // The data must be on disk before the rename makes it the file of record; the descriptor is
  // closed whether or not the sync worked.
  const bool synced = ::fsync(fd) == 0;
  std::string why = synced ? "" : std::strerror(errno);
  if (::close(fd) != 0 && synced) why = std::strerror(errno);
  if (!why.empty()) {
    ::unlink(temp.c_str());
    CannotWrite(temp, why);
  }
  // The rename puts the new file in place of whatever stands at path, a link included.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot replace file '" + path + "': " + why);
  }
#ifdef __EMSCRIPTEN__
  // In the browser the file is in memory until the folder is copied to IndexedDB.
  WebStorage::Flush();
#endif
}

int OpenOwnForWriting(const std::string& path, bool append) {
  const std::filesystem::path target(path);
  if (target.has_parent_path()) CreateDirectories(target.parent_path().string());
  // Without O_NONBLOCK opening a FIFO waits for a reader; the file is emptied only once the open
  // file is known to be a regular one.
  Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (append ? O_APPEND : 0), 0644)};
  if (file.fd < 0) {
    if (errno == ELOOP) CannotWrite(path, "it is a link, and this file is never one");
    CannotWrite(path, errno == ENXIO ? "it is not a regular file" : std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) CannotWrite(path, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) CannotWrite(path, "it is not a regular file");
  if (!append && ::ftruncate(file.fd, 0) != 0) CannotWrite(path, std::strerror(errno));
  return file.Release();
}

void Append(const std::string& path, std::string_view content) {
  const Descriptor file{OpenOwnForWriting(path, true)};
  if (!WriteAll(file.fd, content)) CannotWrite(path, std::strerror(errno));
}

std::string AsidePath(const std::string& path) {
  const std::string first = path + ".corrupt";
  std::string candidate = first;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as a taken name. With
  // x.corrupt and x.corrupt.1 present, the loop ends at x.corrupt.2.
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n)
    candidate = first + "." + std::to_string(n);
  return candidate;
}

std::string MoveAside(const std::string& path) {
  const std::string aside = AsidePath(path);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) throw std::runtime_error("could not move '" + path + "' aside to '" + aside + "': " + ec.message());
#ifdef __EMSCRIPTEN__
  WebStorage::Flush();
#endif
  return aside;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void CreateDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) throw std::runtime_error("cannot create folder '" + path + "': " + ec.message());
}

std::string Join(std::string_view a, std::string_view b) {
  // Only here does b keep its leading slashes. Otherwise they are dropped, so "/data/" and "/id"
  // give "/data/id" and an absolute b still lands below a.
  if (a.empty()) return std::string(b);
  std::string out(a);
  if (out.back() != '/') out += '/';
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  out += b;
  return out;
}

}  // namespace engine::Files
