#include "replay/ReplaySaveFolder.h"


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace {
void LeftOut(const std::string& folder, const std::string& rel, const std::string& why) {
  engine::Log::Warning("save folder '" + folder + "': '" + rel + "' " + why + ", left out of the replay");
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
    // Read as the game reads its own files: never through a link swapped in since the listing.
    std::optional<std::string> bytes;
    try {
      bytes = engine::Files::TryReadAll(it->path().string(), engine::Files::ReadRule{Replay::kMaxSaveFileBytes, false});
    } catch (const engine::Files::TooLarge&) {
      LeftOut(folder, rel, "is larger than " + std::to_string(Replay::kMaxSaveFileBytes) + " bytes");
      continue;
    }
    if (!bytes) {
      LeftOut(folder, rel, "is not a regular file");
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
