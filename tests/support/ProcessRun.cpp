/*
 * Runs a shell command through a pipe, draining its output before waiting for its status.
 */
#include "tests/support/ProcessRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace test {

ProcessResult RunCommand(const std::string& command) {
  ProcessResult result;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return result;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) result.out.append(buffer.data(), n);
  const int status = pclose(p);
  // An exit code exists only after a normal exit; death by a signal gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace test
