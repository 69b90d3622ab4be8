#pragma once
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// Whole-file text access. Errors are std::runtime_error naming the path.
namespace Files {
/// What a read accepts. Only a regular file is read (a FIFO, a device or a folder is refused, so
/// none can hang or flood the reader), and only up to max_bytes.
struct ReadRule {
  size_t max_bytes;   ///< the largest file read, in bytes
  bool follow_links;  ///< false: a link at the path itself is refused
};
/// Files the game is shipped with: links followed (the asset store checks where they lead), up to
/// 64 MiB, some eighty times the largest shipped file.
inline constexpr ReadRule kDataFile{size_t{64} << 20, true};
/// Files the game writes itself (saves, settings, device id): always replaced by a rename, so a link
/// there is none of the game's; up to 4 MiB, thousands of times any record.
inline constexpr ReadRule kOwnFile{size_t{4} << 20, false};

/// A regular file larger than its reader's limit: no file of the game's, so a caller may set it
/// aside as damaged.
class TooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The whole file as bytes; throws when it cannot be read or the rule refuses it (TooLarge when it
/// is over the limit).
std::string ReadAll(const std::string& path, ReadRule rule = kDataFile);
/// The whole file, or nothing when no file the rule accepts is there or it cannot be read; throws
/// TooLarge for a regular file over the limit.
std::optional<std::string> TryReadAll(const std::string& path, ReadRule rule = kDataFile);
/// Writes the whole file through a new temporary file beside it and a rename, so a reader (or a
/// crash mid-write) sees the old content or the new, never a part. The temporary file is made
/// afresh under a name of its own, never through a link, and the rename replaces whatever is at
/// path (a link included) rather than writing where it points. Creates missing folders.
void WriteAtomic(const std::string& path, std::string_view content);
/// Opens a file of the game's own (a log, a record appended to) for writing and returns its
/// descriptor, closed on exec: made 0644 with its folders when missing, emptied first unless append.
/// A link, a FIFO or a device in the file's place is refused, never opened through or waited on.
/// Throws naming the path.
int OpenOwnForWriting(const std::string& path, bool append);
/// Appends content to the game's own file at path (OpenOwnForWriting).
void Append(const std::string& path, std::string_view content);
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
