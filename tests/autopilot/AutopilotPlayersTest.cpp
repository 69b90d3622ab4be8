// Simulated players: the autopilot within a person's limits on the shipped first level (its finger
// late by its reaction time, the limits at zero the expert frame for frame), and the counting of
// players' plays into a level's line.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/ControlFinger.h"
#include "autopilot/PlayerReport.h"
#include "autopilot/PlayerSkill.h"
#include "engine/frame_loop/Engine.h"
#include "tests/support/GameBoot.h"

namespace {

struct Play {
  long long first_touch = -1;  // the frame the thumb's first press on the wheel came in
  long long frames = 0;        // frames until the level's result was in
  uint64_t digest = 0;         // the game's state then
  std::vector<AutopilotLevelResult> results;
};

// Level 1 from a fresh save, played by the expert (skill null) or within a skill's limits.
Play PlayLevelOne(const PlayerSkill* skill) {
  test::GameBoot b("");
  b.Start();
  Autopilot pilot(b.engine(), 1);
  if (skill) pilot.PlayAs(*skill, PlayerSkill::NoiseSeed(0, 0));
  Play play;
  for (int i = 0; i < 8000 && !pilot.finished(); ++i) {
    b.engine().StepFrame();
    for (const engine::PointerEvent& e : b.engine().input().frame_events())
      if (play.first_touch < 0 && e.type == engine::PointerEvent::Type::Down && e.finger_id == ControlFinger::kWheelFinger)
        play.first_touch = b.engine().clock().frame_count();
  }
  play.frames = b.engine().clock().frame_count();
  play.digest = b.engine().StateDigest();
  play.results = pilot.results();
  return play;
}

PlayerSkill Without(PlayerSkill s, bool noise, bool horizon, bool timing) {
  if (noise) s.thumb_mm = 0;
  if (horizon) s.plan_nodes = 0, s.plan_gear_changes = -1;
  if (timing) s.reaction_seconds = s.decision_seconds = s.anticipation = 0;
  return s;
}

TEST(SimulatedPlayer, TouchesLateByItsReactionTimeAndWithoutLimitsDrivesAsTheExpertFrameForFrame) {
  const Play expert = PlayLevelOne(nullptr);
  ASSERT_EQ(expert.results.size(), 1u);
  ASSERT_TRUE(expert.results[0].won);
  ASSERT_GT(expert.first_touch, 0);

  // Every limit at zero: the same touches, the same drive, the same result in the same frame.
  const PlayerSkill unlimited = Without(PlayerSkill::Named("novice"), true, true, true);
  const Play same = PlayLevelOne(&unlimited);
  ASSERT_EQ(same.results.size(), 1u);
  EXPECT_EQ(same.first_touch, expert.first_touch);
  EXPECT_EQ(same.frames, expert.frames);
  EXPECT_EQ(same.digest, expert.digest);
  EXPECT_EQ(same.results[0].seconds, expert.results[0].seconds);
  EXPECT_EQ(same.results[0].plans, expert.results[0].plans);

  // The level is ready in the same frame for every player: each first touch comes its reaction time
  // after the expert's, noise or none. A noiseless novice that plans as far as the expert still wins
  // the level first time, later: it acts late and re-decides only twice a second.
  for (const char* name : {"novice", "casual"}) {
    SCOPED_TRACE(name);
    const PlayerSkill skill = PlayerSkill::Named(name);
    const long long reaction_frames = static_cast<long long>(skill.reaction_seconds * 60 + 0.5f);
    EXPECT_EQ(PlayLevelOne(&skill).first_touch, expert.first_touch + reaction_frames);
    const PlayerSkill noiseless = Without(skill, true, true, false);
    const Play play = PlayLevelOne(&noiseless);
    EXPECT_EQ(play.first_touch, expert.first_touch + reaction_frames);
    ASSERT_EQ(play.results.size(), 1u);
    EXPECT_TRUE(play.results[0].won) << play.results[0].reason;
    EXPECT_GT(play.results[0].seconds, expert.results[0].seconds);
  }
}

PlayerPlay Played(int level, int player, std::vector<PlayerPlay::Attempt> attempts) {
  PlayerPlay p;
  p.level = level;
  p.player = player;
  p.attempts = std::move(attempts);
  return p;
}

TEST(PlayerReport, CountsFirstTriesWinsAttemptsAndHeartsALevelAndReadsItsOwnLinesBack) {
  const PlayerPlay::Attempt won{true, 30, 1, ""}, wrecked{false, 40, 3, "wrecked"}, late{false, 90, 1, "out of time"};
  PlayerPlay never;
  never.level = 3;
  never.came_up = false;
  never.reason = "no level to drive in 60 s";
  const std::vector<PlayerPlay> plays{Played(2, 0, {won}), Played(2, 1, {wrecked, won}), Played(2, 2, {late, wrecked, wrecked}),
                                      Played(2, 3, {won}), Played(1, 0, {won}), never};
  const std::vector<PlayerLevelTally> tallies = PlayerReport::Tally(plays);
  ASSERT_EQ(tallies.size(), 3u);
  // Level 2: two first-try wins of four, three wins; 1 + 2 + 3 + 1 attempts; 1 + 4 + 7 + 1 hearts.
  EXPECT_EQ(PlayerReport::LevelLine("novice", tallies[1]),
            "level 2: novice 2/4 first-try wins, 3/4 within three attempts, 1.8 attempts on average, 3.2 hearts lost");
  EXPECT_EQ(PlayerReport::LevelLine("novice", tallies[0]),
            "level 1: novice 1/1 first-try wins, 1/1 within three attempts, 1.0 attempts on average, 1.0 hearts lost");
  EXPECT_EQ(PlayerReport::LevelLine("novice", tallies[2]), "level 3: novice never came up (no level to drive in 60 s)");
  EXPECT_EQ(PlayerReport::Summary("novice", 4, tallies),
            "players: novice, levels 1-3, 4 a level: 3/5 first-try wins, 4/5 within three attempts, 1.6 attempts on average, "
            "2.8 hearts lost; 1 level never came up");

  for (const PlayerPlay& p : plays) {
    const std::string line = PlayerReport::PlayLine("novice", p);
    ASSERT_EQ(line.rfind("player: ", 0), 0u);
    const PlayerPlay back = PlayerReport::ParsePlay(line.substr(8));
    EXPECT_EQ(PlayerReport::PlayLine("novice", back), line);
  }
  struct Bad {
    const char* json;
    const char* error;
  } bad[] = {
      {"{\"level\": 2", "not a player line"},
      {"[1]", "not a JSON object"},
      {"{\"player\": 1, \"came_up\": true, \"attempts\": []}", "no key 'level'"},
      {"{\"level\": 2, \"player\": 1, \"came_up\": true, \"attempts\": []}", "level 2, player 1: 0 attempts, not 1 to 3"},
      {"{\"level\": 2, \"player\": 1, \"came_up\": true, \"attempts\": [{\"won\": true, \"seconds\": \"x\", \"hearts_lost\": 0, "
       "\"reason\": \"\"}]}",
       "attempt 1: key 'seconds' is not what it should be: \"x\""},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.json);
    try {
      PlayerReport::ParsePlay(b.json);
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(b.error), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(PlayerSkill::Named("master"), std::invalid_argument);
}

}  // namespace
