/*
 * Boots the game afresh for the tests that need sound, drives it mainly through "PlayEffect"
 * messages, and checks both the clips reaching the recording audio backend and the sources held by
 * the audio system. The theme choice is a static function of level and cycle length, so it is
 * tested without a boot. Messages reach the audio code through singletons, so the GameBoot object
 * must exist before any message is sent and must outlive the backend reference taken from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "modules/audio_logic/AudioLogic.h"
#include "presentation/AudioSystem.h"
#include "runtime/MsgSystem.h"
#include "tests/support/GameBoot.h"

namespace {
using Kind = engine::AudioEvent::Kind;

TEST(AudioLogic, ThemeMusicByLevelAndCycle) {
  struct Case {
    // max_level is the cycle length; at 0 levels do not wrap, so 21 has no theme.
    int level, max_level;
    std::string theme;
  };
  // A level is wrapped into its cycle, then each five positions share a theme: 46 in a cycle of 20
  // is position 6, hence the factory theme. A cycle longer than 20 leaves its tail silent: 22 of
  // 25 has no theme, while 26 wraps to 1. Level 0 has none either.
  const std::vector<Case> cases = {
      {1, 20, "PortSound"},  {5, 20, "PortSound"},     {6, 20, "FactorySound"}, {11, 20, "DesertSound"},
      {16, 20, "FactoryWinterSound"}, {20, 20, "FactoryWinterSound"}, {21, 20, "PortSound"}, {46, 20, "FactorySound"},
      {1, 0, "PortSound"},   {20, 0, "FactoryWinterSound"}, {21, 0, ""},     {100, 0, ""},
      {16, 15, "PortSound"}, {22, 25, ""},             {26, 25, "PortSound"},   {0, 20, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AudioLogic::ThemeOf(c.level, c.max_level), c.theme) << "level " << c.level << ", cycle " << c.max_level;
}

// The game's messages in the order a level sends them, as the sound output hears them.
TEST(AudioLogic, AScriptedLevelPlaysAndStopsTheRightClips) {
  test::GameBoot game{test::GameBoot::Shipped()};
  ASSERT_NE(AudioLogic::instance, nullptr);
  engine::NullAudioBackend& out = *game.services().audio.recorder();
  engine::GameObject* truck = game.world().CreateGameObject("truck");
  // "BGM" carries no theme name, so the save record must hold the level first; 7 of 20 selects the
  // factory theme.
  DockrunSaveSystem::instance->level_id = 7;
  DockrunSaveSystem::instance->max_level = 20;
  // Drops what the boot recorded, so the list starts at the first message below.
  out.Clear();
  auto send = [](ContentArray c) { MsgSystem::instance->SendMsg("PlayEffect", c); };
  send(Content({"BGM"}));
  send(Content({"StartingSound"}));
  send(Content({"IdlingSound", truck}));
  send(Content({"StopIdlingSound"}));
  send(Content({"DrivingSound", truck}));
  send(Content({"GearSound"}));
  send(Content({"BackupSound", truck}));
  send(Content({"StopBackupSound"}));
  send(Content({"CrashSound", engine::Vector3(3, 0, 4)}));
  send(Content({"CashSound", engine::Vector3(1, 0, 1)}));
  send(Content({"StopDrivingSound"}));
  send(Content({"StopDrivingSound"}));  // nothing left to stop
  // An unknown name is ignored: it neither throws nor adds an event.
  send(Content({"NoSuchSound"}));
  send(Content({"DestinationSound"}));
  send(Content({"FireworksSound"}));
  MsgSystem::instance->SendMsg("PlayBGM", Content({"DesertSound"}));
  std::vector<std::pair<Kind, std::string>> heard;
  for (const auto& e : out.events()) heard.emplace_back(e.kind, e.clip);
  // Sixteen messages give sixteen events: the repeated stop and the unknown name add none, while
  // the factory theme and the fireworks each get a stop no message asked for by name. Order
  // matters in the comparison.
  const std::vector<std::pair<Kind, std::string>> expected = {
      {Kind::Play, "sounds/theme_factory.wav"}, {Kind::Play, "sounds/engine_start.wav"},
      {Kind::Play, "sounds/engine_idle.wav"},   {Kind::Stop, "sounds/engine_idle.wav"},
      {Kind::Play, "sounds/engine_drive.wav"},  {Kind::Play, "sounds/gear.wav"},
      {Kind::Play, "sounds/reverse_beep.wav"},  {Kind::Stop, "sounds/reverse_beep.wav"},
      {Kind::Play, "sounds/crash.wav"},         {Kind::Play, "sounds/coin.wav"},
      {Kind::Stop, "sounds/engine_drive.wav"},  {Kind::Play, "sounds/destination.wav"},
      {Kind::Stop, "sounds/theme_factory.wav"}, {Kind::Play, "sounds/fireworks.wav"},
      {Kind::Stop, "sounds/fireworks.wav"},     {Kind::Play, "sounds/theme_desert.wav"},
  };
  EXPECT_EQ(heard, expected);
  // Loops sit on the truck, one-shots where they were sent.
  AudioSystem* audio = AudioSystem::instance;
  // Starts false, so a missing crash source fails the test as a misplaced one does.
  bool crash_at_point = false;
  for (const auto& entry : audio->audio_sources)
    if (AudioSourceItem* item = entry.Get())
      if (item->source()->clip.key == "sounds/crash.wav")
        crash_at_point = item->transform()->position() == engine::Vector3(3, 0, 4);
  EXPECT_TRUE(crash_at_point);
  // A level past the four stages of a longer cycle silences the music.
  game.engine().StepSeconds(1.0);
  DockrunSaveSystem::instance->level_id = 22;
  DockrunSaveSystem::instance->max_level = 25;
  send(Content({"BGM"}));
  EXPECT_EQ(out.events().back().kind, Kind::Stop);
  EXPECT_EQ(out.playing_count(), 2) << "the starter and the destination jingle; no music";
}

TEST(AudioLogic, TheSoundSwitchClosesMusicAndEffectsIncludingLaterOnes) {
  test::GameBoot game{test::GameBoot::Shipped()};
  engine::NullAudioBackend& out = *game.services().audio.recorder();
  AudioSourceItem* music = AudioLogic::instance->PlayBGM("PortSound");
  AudioLogic::instance->SetSoundOn(false);
  EXPECT_EQ(music->source()->volume, 0);
  AudioSourceItem* later = AudioLogic::instance->PlayBGM("DesertSound");
  MsgSystem::instance->SendMsg("PlayEffect", Content({"GearSound"}));
  game.engine().StepFrame();
  EXPECT_EQ(later->source()->volume, 0) << "new music is a copy of the closed template";
  // Closing the sound mutes the music without stopping it, so switching it on again only has to
  // raise the volume.
  EXPECT_TRUE(later->source()->is_playing());
  EXPECT_EQ(out.GainsOf(later->source()->voice()), (std::pair<float, float>{0, 0})) << "the music voice is silent";
  AudioLogic::instance->SetSoundOn(true);
  EXPECT_EQ(later->source()->volume, 1);
  EXPECT_EQ(AudioSystem::instance->template_effect->source()->volume, 1);
}

TEST(AudioLogic, ALoopOnADestroyedTruckIsDroppedAtTheNextMessage) {
  test::GameBoot game{test::GameBoot::Shipped()};
  engine::GameObject* truck = game.world().CreateGameObject("truck");
  MsgSystem::instance->SendMsg("PlayEffect", Content({"DrivingSound", truck}));
  // Counted with the loop still listed. If the dead entry stayed, the gear sound would make the
  // size one larger.
  const size_t before = AudioSystem::instance->audio_sources.size();
  game.world().Destroy(truck);
  game.engine().StepFrame();
  MsgSystem::instance->SendMsg("PlayEffect", Content({"GearSound"}));
  EXPECT_EQ(AudioSystem::instance->audio_sources.size(), before) << "one entry dropped, one source added";
  for (const auto& entry : AudioSystem::instance->audio_sources) EXPECT_NE(entry.Get(), nullptr);
  // The point is the second element of the content; without it the exception passes through
  // SendMsg to the sender.
  EXPECT_THROW(MsgSystem::instance->SendMsg("PlayEffect", Content({"CrashSound"})), std::out_of_range)
      << "a crash names its point";
}
}  // namespace
