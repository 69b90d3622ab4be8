#pragma once
#include <gtest/gtest.h>

#include <string>

namespace test {

/// The child's half of the two-process determinism check: when the environment variable env names
/// a file, writes the run's state text (poses printed exactly, for example with %a) to it.
void WriteStateIfAsked(const char* env, const std::string& state);

/// Runs this test binary twice more, each time filtered to child_test with env naming a fresh file
/// the child writes its state text to; succeeds when both children pass, both texts have `lines`
/// lines and are equal, bit for bit.
::testing::AssertionResult SameStateInTwoProcesses(const std::string& child_test, const char* env, long lines);

}  // namespace test
