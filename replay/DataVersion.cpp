/*
 * Condenses a data folder into one hex string by listing its files, sorting them and feeding
 * names, sizes and contents through a running 64-bit hash.
 */
#include "replay/DataVersion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const char* p, size_t n) {
    // The unsigned cast keeps bytes of 0x80 and up from being sign-extended where char is signed,
    // which would change the hash between machines.
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  }
  void U64(uint64_t v) {
    // Little-endian whatever the machine, so the version is the same on a phone and a desktop.
    char b[8];
    // Lowest byte first: 258 gives 2, 1 and then six zeros.
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(v >> (8 * i));
    Bytes(b, 8);
  }
};
}  // namespace

std::string DataVersion(const std::string& data_dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(data_dir, ec)) throw std::runtime_error("data folder '" + data_dir + "' not found");
  std::vector<std::string> files;
  for (fs::recursive_directory_iterator it(data_dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), data_dir).generic_string());
  // A listing error also ends the loop, so without this check a partial list would pass for the
  // whole folder.
  if (ec) throw std::runtime_error("data folder '" + data_dir + "' cannot be listed: " + ec.message());
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  Fnv f;
  std::vector<char> buf(1 << 16);
  for (const std::string& rel : files) {
    const std::string path = (fs::path(data_dir) / rel).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("data file '" + path + "' cannot be read");
    // The lengths mark where path and contents end: file "a" holding "bc" and file "ab" holding
    // "c" would otherwise feed the same "abc".
    f.U64(rel.size());
    f.Bytes(rel.data(), rel.size());
    f.U64(fs::file_size(path, ec));
    while (in) {
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      f.Bytes(buf.data(), static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) throw std::runtime_error("data file '" + path + "' cannot be read");
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(f.h));
  return out;
}
