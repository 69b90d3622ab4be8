#pragma once
#include <string>

namespace test {

/// What a command run through the shell ended with: its exit status (-1 when it did not exit by
/// itself) and its standard output.
struct ProcessResult {
  int status = -1;
  std::string out;
};

/// Runs a shell command and reads its standard output to the end (add "2>&1" for the errors too).
ProcessResult RunCommand(const std::string& command);

}  // namespace test
