// What a player hears and feels through a won level, as the recording sound and haptics outputs take it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "DockrunSDK/TimeSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/platform/Haptics.h"
#include "presentation/AudioSystem.h"
#include "tests/play/PlayHarness.h"

namespace {

using Kind = engine::AudioEvent::Kind;

// The four shake patterns as the game ships them, by name.
std::map<std::string, engine::HapticRequest> ShippedShakes() {
  std::ifstream in(test::GameDataDir() + "/config/vibrate_config.json");
  std::map<std::string, engine::HapticRequest> out;
  for (const auto& s : nlohmann::json::parse(in))
    out[s.at("name").get<std::string>()] = {s.at("amplitude").get<float>(), s.at("frequency").get<float>(),
                                            s.at("duration").get<float>(), ""};
  return out;
}

TEST(SoundPlay, AWonLevelSoundsItsThemeEngineGearsCoinsArrivalAndFireworksAndShakesForEach) {
  test::PlayHarness play(1);
  ASSERT_TRUE(play.WaitForLevel());
  play.SwitchGear();  // to reverse and back: the first touch starts the engine
  play.SwitchGear();
  play.Drive(0, 7);   // up the lane over its three coins into the bay
  ASSERT_TRUE(play.WaitForPanel("victory_panel", 15));

  std::vector<std::pair<Kind, std::string>> heard;
  for (const auto& e : play.game().services().audio.recorder()->events()) heard.emplace_back(e.kind, e.clip);
  const std::vector<std::pair<Kind, std::string>> expected = {
      {Kind::Play, "sounds/theme_port.wav"},    {Kind::Play, "sounds/engine_start.wav"},
      {Kind::Play, "sounds/reverse_beep.wav"},  {Kind::Play, "sounds/gear.wav"},
      {Kind::Stop, "sounds/reverse_beep.wav"},  {Kind::Play, "sounds/gear.wav"},
      {Kind::Play, "sounds/engine_drive.wav"},  {Kind::Play, "sounds/coin.wav"},
      {Kind::Play, "sounds/coin.wav"},          {Kind::Play, "sounds/coin.wav"},
      {Kind::Play, "sounds/destination.wav"},   {Kind::Stop, "sounds/theme_port.wav"},
      {Kind::Stop, "sounds/engine_drive.wav"},  {Kind::Play, "sounds/fireworks.wav"},
  };
  EXPECT_EQ(heard, expected);

  const auto shakes = ShippedShakes();
  std::vector<std::string> felt;
  for (const auto& r : engine::Haptics::Current()->requests())
    for (const auto& [name, s] : shakes)
      if (r.amplitude == s.amplitude && r.frequency == s.frequency && r.duration == s.duration) felt.push_back(name);
  EXPECT_EQ(felt, (std::vector<std::string>{"GearShake", "GearShake", "CashShake", "CashShake", "CashShake",
                                            "DestinationShake"}));
}

TEST(SoundPlay, AHitSoundsTheCrashAndShakesHard) {
  test::PlayHarness play(1);
  ASSERT_TRUE(play.WaitForLevel());
  play.HoldWheel(270, 0);  // full lock towards the right-hand container row, until it hits
  ASSERT_TRUE(play.WaitFor([&] { return play.Health() < 3; }, 6));
  play.Release();
  play.Wait(0.5);
  ASSERT_EQ(play.Health(), 2);
  int crashes = 0;
  for (const auto& e : play.game().services().audio.recorder()->events())
    crashes += e.kind == Kind::Play && e.clip == "sounds/crash.wav";
  EXPECT_EQ(crashes, 1);
  const engine::HapticRequest strongest = ShippedShakes().at("CrashShake");
  int hard = 0;
  for (const auto& r : engine::Haptics::Current()->requests()) hard += r.amplitude == strongest.amplitude;
  EXPECT_EQ(hard, 1);
}

// The clock warns of its last ten seconds: each whole second ticks, and the clock is red and
// swells at each tick; after a revive without a limit it is back to its own colour and size.
TEST(SoundPlay, TheClocksLastTenSecondsTickOnceASecondInRedAndPulse) {
  test::PlayHarness play(4, {"game_defeat"});
  ASSERT_TRUE(play.WaitForLevel());
  const engine::Color own = play.ui().ColorOf("home_panel", "text_time");
  const auto ticks = [&] {
    int n = 0;
    for (const auto& e : play.game().services().audio.recorder()->events())
      n += e.kind == Kind::Play && e.clip == "sounds/tick.wav";
    return n;
  };
  const auto red = [](engine::Color c) { return c.r > 0.9f && c.g < 0.3f && c.b < 0.3f; };
  ASSERT_FALSE(red(own));
  play.Drive(0, 0.5);  // starts the 90 s clock
  play.Wait(78);
  EXPECT_EQ(ticks(), 0) << "with " << TimeSystem::instance->GetTimer() << " s left";
  EXPECT_EQ(play.ui().ColorOf("home_panel", "text_time"), own);
  EXPECT_EQ(play.ui().Scale("home_panel", "text_time").x, 1.0f);

  ASSERT_TRUE(play.WaitFor([] { return TimeSystem::instance->GetTimer() < 9.5f; }, 5));
  EXPECT_EQ(ticks(), 1) << "the tick as the last ten seconds begin";
  EXPECT_TRUE(red(play.ui().ColorOf("home_panel", "text_time")));
  float smallest = 10, largest = 0;
  play.every_frame = [&] {
    const float x = play.ui().Scale("home_panel", "text_time").x;
    smallest = std::min(smallest, x), largest = std::max(largest, x);
  };
  play.Wait(1.0);
  play.every_frame = nullptr;
  EXPECT_EQ(ticks(), 2);
  EXPECT_GT(largest, 1.15f) << "swells at the tick";
  EXPECT_LT(smallest, 1.05f) << "and eases back";

  ASSERT_TRUE(play.WaitForPanel("defeat_panel", 12));
  EXPECT_EQ(play.CountSent("game_defeat"), 1);
  EXPECT_EQ(ticks(), 10) << "one a second from ten left to one";
  play.Press("defeat_panel", "btn_revive");
  ASSERT_TRUE(play.WatchAdAndClose());
  ASSERT_TRUE(play.WaitForLevel(15));
  EXPECT_EQ(play.Text("home_panel", "text_time"), "∞");
  EXPECT_EQ(play.ui().ColorOf("home_panel", "text_time"), own);
  EXPECT_EQ(play.ui().Scale("home_panel", "text_time").x, 1.0f);
  EXPECT_EQ(ticks(), 10);
}

}  // namespace

namespace {

// Level after level of play and retries: the sound pool takes back every source it lends, so it
// stops growing once it holds what one level needs at once.
TEST(SoundPlay, TheSoundPoolStaysFlatOverAHundredLevelsOfPlay) {
  test::PlayHarness play(1, {"game_defeat"});
  std::vector<size_t> pool;
  for (int level = 0; level < 100; ++level) {
    // After two losses in a row the level offers an extra point of durability first; declined.
    play.WaitFor([&] { return play.WheelTakesTouch() || play.PanelShown("durability_panel"); }, 20);
    if (play.PanelShown("durability_panel")) play.Press("durability_panel", "btn_ignore");
    ASSERT_TRUE(play.WaitForLevel()) << "level " << level;
    const int lost = play.CountSent("game_defeat");
    for (int i = 0; i < 8 && play.CountSent("game_defeat") == lost; ++i) {
      play.Drive(270, 2.5);
      if (play.CountSent("game_defeat") > lost) break;
      play.SwitchGear();
      play.Drive(-270, 1.5);
      if (play.CountSent("game_defeat") > lost) break;  // backing off can land the last blow too
      play.SwitchGear();
    }
    play.Press("defeat_panel", "btn_retry");
    play.WatchAdAndClose(3);  // a retry shows an interstitial when one is ready
    pool.push_back(AudioSystem::instance->audio_sources.size());
  }
  EXPECT_EQ(pool[99], pool[9]) << "pool after 10 levels " << pool[9] << ", after 100 " << pool[99];
}

}  // namespace
