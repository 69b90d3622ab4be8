#pragma once
#include <string>
#include <vector>

#include "replay/Replay.h"

/// The save folder's side of a replay: what a play starts from is kept, and given back to a replay.
struct ReplaySaveFolder {
  /// The files under the folder that the game reads, for a recording's start: every regular file
  /// (no link, FIFO or device) but the analytics output, log files and the paths in `leave_out`
  /// (the recording itself). None for a
  /// folder that does not exist yet. Throws std::runtime_error naming a file that cannot be read.
  static std::vector<ReplaySaveFile> Capture(const std::string& folder, const std::vector<std::string>& leave_out = {});
  /// Writes the files into a folder that is new or empty, so a replay never writes over a player's
  /// save. Throws std::runtime_error naming the folder when it holds anything, or a file that cannot
  /// be written.
  static void Restore(const std::string& folder, const std::vector<ReplaySaveFile>& files);
};
