/*
 * Checks determinism across processes by running the current test binary twice through the shell
 * and comparing the state text each run leaves in a file. Parent and child meet through an
 * environment variable: the parent sets it to a file path, and the child writes there when it
 * finds it set.
 */
#include "tests/support/TwoProcesses.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/TestEngine.h"

namespace test {

void WriteStateIfAsked(const char* env, const std::string& state) {
  if (const char* file = std::getenv(env)) std::ofstream(file) << state;
}

::testing::AssertionResult SameStateInTwoProcesses(const std::string& child_test, const char* env, long lines) {
  TempDir dir;
  std::string exe(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0) return ::testing::AssertionFailure() << "cannot find this test binary";
  // readlink adds no terminator and returns the length, so the buffer is cut to it.
  exe.resize(size_t(n));
  std::string out[2];
  for (int i = 0; i < 2; ++i) {
    const std::string file = dir.File("state" + std::to_string(i));
    const std::string cmd =
        std::string(env) + "='" + file + "' '" + exe + "' --gtest_filter=" + child_test + " > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return ::testing::AssertionFailure() << "child failed: " << cmd;
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    out[i] = s.str();
  }
  // Lines are counted by their newlines, so the last line needs one too.
  const long got = std::count(out[0].begin(), out[0].end(), '\n');
  if (got != lines) return ::testing::AssertionFailure() << "the child wrote " << got << " lines, not " << lines;
  if (out[0] != out[1]) return ::testing::AssertionFailure() << "the two processes differ:\n" << out[0] << "--\n" << out[1];
  return ::testing::AssertionSuccess();
}

}  // namespace test
