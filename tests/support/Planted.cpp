/*
 * Puts a symbolic link or a FIFO at a path for a test to run into; either kind throws when
 * something already stands there, so the path must be free.
 */
#include "tests/support/Planted.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace test {

const char* Title(Planted kind) { return kind == Planted::kLink ? "a link" : "a FIFO"; }

void Plant(Planted kind, const std::string& path, const std::string& elsewhere) {
  if (kind == Planted::kLink) {
    std::filesystem::create_symlink(elsewhere, path);
    return;
  }
  if (::mkfifo(path.c_str(), 0644) != 0)
    throw std::runtime_error("cannot make a FIFO at '" + path + "': " + std::strerror(errno));
}

}  // namespace test
