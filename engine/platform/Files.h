#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Whole-file text access. Errors are std::runtime_error naming the path.
namespace Files {
/// The whole file as bytes; throws when it cannot be read.
std::string ReadAll(const std::string& path);
/// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> TryReadAll(const std::string& path);
/// Writes the whole file through a temporary file and a rename, so a reader (or a crash mid-write)
/// sees the old content or the new, never a part. Creates missing folders.
void WriteAtomic(const std::string& path, std::string_view content);
/// True if a regular file exists at path.
bool Exists(const std::string& path);
/// Creates a folder and its parents; throws when that fails.
void CreateDirectories(const std::string& path);
/// Where a damaged file is kept: path + ".corrupt", or ".corrupt.1", ".corrupt.2" ... when earlier
/// ones are there, so no damaged file replaces another.
std::string AsidePath(const std::string& path);
/// Renames the file at path to AsidePath(path) and returns that name; throws naming both when the
/// rename fails.
std::string MoveAside(const std::string& path);
/// Joins two path parts with one slash.
std::string Join(std::string_view a, std::string_view b);
}  // namespace Files

}  // namespace engine
