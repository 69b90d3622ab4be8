#include "replay/ReplaySaveFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/platform/Files.h"

namespace fs = std::filesystem;

std::vector<ReplaySaveFile> ReplaySaveFolder::Capture(const std::string& folder, const std::vector<std::string>& leave_out) {
  std::vector<ReplaySaveFile> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  std::vector<fs::path> skip;
  for (const std::string& p : leave_out)
    if (!p.empty()) skip.push_back(fs::weakly_canonical(p, ec));
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), folder).generic_string();
    if (it->is_directory() && rel == "analytics") {
      it.disable_recursion_pending();
      continue;
    }
    // Only what the game reads is kept: a link, a FIFO or a device in the folder the game refuses.
    if (it->is_symlink() || !it->is_regular_file() || it->path().extension() == ".log") continue;
    if (std::find(skip.begin(), skip.end(), fs::weakly_canonical(it->path())) != skip.end()) continue;
    try {
      out.push_back({rel, engine::Files::ReadAll(it->path().string(), engine::Files::kOwnFile)});
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(std::string("save file cannot be read for the replay: ") + e.what());
    }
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
