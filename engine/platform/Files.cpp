#include "engine/platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#ifdef __EMSCRIPTEN__
#include "engine/platform/WebStorage.h"
#endif

namespace engine::Files {

std::string ReadAll(const std::string& path) {
  // POSIX reads, because a stream opened on a folder reads as an empty file instead of failing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot read file '" + path + "': " + std::strerror(errno));
  std::string out;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = std::strerror(errno);
      ::close(fd);
      throw std::runtime_error("cannot read file '" + path + "': " + why);
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::optional<std::string> TryReadAll(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  try {
    return ReadAll(path);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

void WriteAtomic(const std::string& path, std::string_view content) {
  const std::filesystem::path target(path);
  if (target.has_parent_path()) CreateDirectories(target.parent_path().string());
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write file '" + temp + "': " + std::strerror(errno));
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      throw std::runtime_error("cannot write file '" + temp + "': " + why);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the file of record.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot write file '" + temp + "': " + why);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    throw std::runtime_error("cannot replace file '" + path + "': " + why);
  }
#ifdef __EMSCRIPTEN__
  // In the browser the file is in memory until the folder is copied to IndexedDB.
  WebStorage::Flush();
#endif
}

std::string AsidePath(const std::string& path) {
  const std::string first = path + ".corrupt";
  std::string candidate = first;
  std::error_code ec;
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
  if (a.empty()) return std::string(b);
  std::string out(a);
  if (out.back() != '/') out += '/';
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  out += b;
  return out;
}

}  // namespace engine::Files
