// --frame-digests and --state-at, for finding where two runs of one play part: a digest a frame,
// the last one the run's own state digest, and the state after a chosen frame as text.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProcessRun.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(FrameDigests, EveryFrameHasItsDigestTheLastIsTheRunsAndTheStateAtAFrameIsWritten) {
  test::TempDir dir;
  const test::ProcessResult run =
      test::RunCommand(std::string(DOCKRUN_BINARY) + " --data '" + test::GameDataDir() + "' --log - --headless --frames 40 --save-dir '" +
                       dir.File("save") + "' --frame-digests --state-at 25 --digest 2>/dev/null");
  ASSERT_EQ(run.status, 0) << run.out;
  std::istringstream lines(run.out);
  std::vector<std::string> digests;
  std::string line, last_digest, state_head;
  int objects = 0;
  bool in_state = false;
  // regex_match must cover the whole line, so log text that merely contains a digest is not
  // counted.
  const std::regex frame_line("frame (\\d+) digest ([0-9a-f]{16})");
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, m, frame_line)) {
      // The next frame's line closes the state text, so object lines are counted only between the
      // state's heading and frame 26.
      in_state = false;
      // Frames count from 1 without gaps or repeats: with 24 digests stored, the next line must
      // say frame 25.
      EXPECT_EQ(std::stoi(m[1]), static_cast<int>(digests.size()) + 1) << line;
      digests.push_back(m[2]);
    } else if (line == "state after frame 25") {
      in_state = true;
    } else if (in_state && state_head.empty()) {
      // The first line after the heading is the state's own header; once it is stored, later lines
      // fall through to the object count.
      state_head = line;
    } else if (in_state && line.find(" p=") != std::string::npos) {
      ++objects;
    } else if (std::regex_match(line, m, std::regex("state digest ([0-9a-f]{16}) after 40 frames"))) {
      last_digest = m[1];
    }
  }
  ASSERT_EQ(digests.size(), 40u) << run.out;
  // If the closing digest line never came, last_digest is still empty and this fails too.
  EXPECT_EQ(digests.back(), last_digest) << "the last frame's digest is the run's";
  // A digest that ignored the state would repeat from frame to frame.
  EXPECT_NE(digests[0], digests[1]);
  EXPECT_TRUE(std::regex_match(state_head, std::regex("frame 25 time [0-9.e-]+ random [0-9a-f]{16}"))) << state_head;
  EXPECT_GT(objects, 50) << "a line for each of the start-up's objects";
}

}  // namespace
