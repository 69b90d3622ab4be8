// What the player sees of the truck and the bay: at each level's start, and over a drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/ScreenFraming.h"
#include "autopilot/ScreenFramingTally.h"
#include "engine/frame_loop/Engine.h"
#include "tests/play/PlayHarness.h"

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Each truck and each kind of start: the three teaching levels' hints, a bay beside the start, a
// start with its back to the bay, the long truck, a slot reversed into.
TEST(Framing, AtEachLevelsStartTheTruckIsInTheMiddleAndNoPanelCoversTheBayOrTheTruck) {
  for (int level : {1, 2, 3, 4, 6, 11, 12, 13, 16, 18, 41}) {
    SCOPED_TRACE("level " + std::to_string(level));
    test::PlayHarness play(level);
    ASSERT_TRUE(play.WaitForLevel());
    play.Wait(1);  // the level strip and the hearts have faded in
    const ScreenFrame frame = ScreenFrame::Read(play.engine());
    ASSERT_FALSE(frame.truck.empty());
    ASSERT_FALSE(frame.bay.empty());
    EXPECT_EQ(frame.TruckMiss(), "");
    EXPECT_EQ(Joined(frame.CoveredBy(frame.bay)), "");
    for (const ScreenOutline& bay : frame.bay) {
      EXPECT_FALSE(bay.behind);
      EXPECT_TRUE(bay.bounds.Inside({0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)}))
          << "the bay is on screen at the start";
    }
  }
}

// Level 4's way runs beside its start and round a row of containers: the camera keeps the van in
// the middle of the screen, clear of the wheel, the gear button and the top bar, and nothing covers
// the bay while the van parks.
TEST(Framing, TheExpertsDriveOfLevelFourKeepsTheTruckFramed) {
  test::PlayHarness play(4);
  ScreenFramingTally tally(play.engine());
  std::vector<ScreenFramingCount> counts;
  Autopilot pilot(play.engine(), 4, [&](const AutopilotLevelResult& r) {
    EXPECT_TRUE(r.won) << r.reason;
    counts.push_back(tally.Take());
  });
  pilot.ExpectFirstLevel(4);
  for (int i = 0; i < 60 * 90 && !pilot.finished(); ++i) play.engine().StepFrame();
  ASSERT_EQ(counts.size(), 1u);
  const ScreenFramingCount& c = counts.front();
  std::string misses;
  for (const auto& [why, frames] : c.misses) misses += why + " " + std::to_string(frames) + "; ";
  EXPECT_GT(c.driving_frames, 600) << misses;
  EXPECT_GE(c.framed_frames, c.driving_frames * 95 / 100) << "of " << c.driving_frames << " driving frames: " << misses;
  EXPECT_GT(c.parking_frames, 0);
  EXPECT_EQ(c.bay_covered_frames, 0) << "of " << c.parking_frames << " frames over the bay";
  EXPECT_TRUE(c.start_seen);
  EXPECT_EQ(Joined(c.bay_covered_by), "");
  EXPECT_EQ(Joined(c.truck_covered_by), "");
}

}  // namespace
