#include "replay/ReplaySaveFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
void LeftOut(const std::string& folder, const std::string& rel, const std::string& why) {
  engine::Log::Warning("save folder '" + folder + "': '" + rel + "' " + why + ", left out of the replay");
}

// The bytes of a regular file, up to one more than a replay keeps, opened without following a link;
// nothing when the entry turned out to be a link or a special file after it was listed. A FIFO would
// block a plain open, hence O_NONBLOCK.
std::optional<std::string> ReadRegularFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return std::nullopt;
    throw std::runtime_error("save file '" + path.string() + "' cannot be read for the replay: " + std::strerror(errno));
  }
  struct stat st {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.emplace();
    char buffer[1 << 16];
    ssize_t n = 0;
    while (bytes->size() <= Replay::kMaxSaveFileBytes && ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
      if (n > 0) bytes->append(buffer, static_cast<size_t>(n));
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw std::runtime_error("save file '" + path.string() + "' cannot be read for the replay: " + std::strerror(error));
    }
  }
  ::close(fd);
  return bytes;
}
}  // namespace

std::vector<ReplaySaveFile> ReplaySaveFolder::Capture(const std::string& folder, const std::vector<std::string>& leave_out) {
  std::vector<ReplaySaveFile> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  std::vector<fs::path> skip;
  for (const std::string& p : leave_out)
    if (!p.empty()) skip.push_back(fs::weakly_canonical(p, ec));
  // Links are not followed, into folders or to files: what a bug report carries is the folder's own.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Lexically: fs::relative would resolve a link to where it points.
    const std::string rel = it->path().lexically_relative(folder).generic_string();
    std::error_code status_ec;
    const fs::file_status status = it->symlink_status(status_ec);
    if (fs::is_directory(status)) {
      if (rel == "analytics") it.disable_recursion_pending();
      continue;
    }
    if (fs::is_symlink(status)) {
      LeftOut(folder, rel, "is a link");
      continue;
    }
    if (!fs::is_regular_file(status)) {
      LeftOut(folder, rel, "is not a regular file");
      continue;
    }
    if (it->path().extension() == ".log") continue;
    if (std::find(skip.begin(), skip.end(), fs::weakly_canonical(it->path(), status_ec)) != skip.end()) continue;
    std::optional<std::string> bytes = ReadRegularFile(it->path());
    if (!bytes) {
      LeftOut(folder, rel, "is not a regular file");
      continue;
    }
    if (bytes->size() > Replay::kMaxSaveFileBytes) {
      LeftOut(folder, rel, "is larger than " + std::to_string(Replay::kMaxSaveFileBytes) + " bytes");
      continue;
    }
    out.push_back({rel, std::move(*bytes)});
  }
  if (ec) throw std::runtime_error("save folder '" + folder + "' cannot be listed: " + ec.message());
  std::sort(out.begin(), out.end(), [](const ReplaySaveFile& a, const ReplaySaveFile& b) { return a.path < b.path; });
  return out;
}

void ReplaySaveFolder::Restore(const std::string& folder, const std::vector<ReplaySaveFile>& files) {
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_empty(folder, ec))
    throw std::runtime_error("a replay plays in a new or empty save folder, and '" + folder + "' holds files");
  fs::create_directories(folder, ec);
  if (ec) throw std::runtime_error("save folder '" + folder + "' cannot be made: " + ec.message());
  for (const ReplaySaveFile& f : files) {
    const fs::path path = fs::path(folder) / f.path;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    if (!out) throw std::runtime_error("save file '" + path.string() + "' cannot be written for the replay");
  }
}
