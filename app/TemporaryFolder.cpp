/*
 * Ties a folder on disk to an object's lifetime.
 */
#include "app/TemporaryFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the name it chose over the X's in pattern, so pattern is the real path only
  // after it succeeds.
  if (ec || !mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make the temporary folder '" + pattern + "': " + (ec ? ec.message() : std::strerror(errno)));
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}
