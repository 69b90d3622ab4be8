/*
 * Plays effects, loops and music through the sound pool and checks which source each play takes,
 * when it is given back, and how large the pool grows. A play marks a source in use; a delay
 * counted in game time, a stop by clip name or a stop of all music frees it for a later play. Game
 * time moves only when a test steps the engine, so the delays passed to the plays can be compared
 * exactly with the steps between checks. The recording output shows what would be heard, apart
 * from the pool's own flags.
 */
#include <gtest/gtest.h>

#include "app/GameStart.h"
#include "engine/scene/Template.h"
#include "engine/core/Clock.h"
#include "presentation/AudioSystem.h"
#include "tests/support/TestEngine.h"

namespace {
using Kind = engine::AudioEvent::Kind;

// The game's sound pool from its shipped template, on the recording output, with shipped clips.
struct Pool {
  // The order of the members matters: the services are built on the engine, the recorder comes
  // from the services, and the clips load through the store in them. Only audio is left to the
  // constructor body.
  test::TestEngine engine;
  GameServices services{*engine};
  AudioSystem* audio;
  engine::NullAudioBackend& recorder = *services.audio.recorder();
  engine::AudioClip* gear = Clip("sounds/gear.wav");
  engine::AudioClip* coin = Clip("sounds/coin.wav");
  engine::AudioClip* port = Clip("sounds/theme_port.wav");
  engine::AudioClip* desert = Clip("sounds/theme_desert.wav");
  Pool() {
    RegisterGameClasses();
    audio = engine::InstantiateKey("templates/audio_system.json")->GetComponent<AudioSystem>();
  }
  engine::AudioClip* Clip(const char* key) { return services.store.Load<engine::AudioClip>(key); }
  size_t Size() const { return audio->audio_sources.size(); }
  // Null for an entry whose object has been destroyed: the entry keeps its place in the pool, so
  // later indices don't shift.
  AudioSourceItem* At(size_t i) const { return audio->audio_sources[i].Get(); }
};

TEST(AudioSystem, EffectsTakeFreeSourcesInPoolOrderAndReuseTheFirstFreed) {
  Pool p;
  AudioSourceItem* a = p.audio->PlayEffect(p.gear, {1, 0, 0}, 0.5f, true);
  AudioSourceItem* b = p.audio->PlayEffect(p.coin, {2, 0, 0}, 1.0f, false);
  ASSERT_NE(a, b);
  EXPECT_TRUE(a->is_in_use && b->is_in_use);
  EXPECT_EQ(a->source()->spatial_blend, 1);
  EXPECT_EQ(b->source()->spatial_blend, 0);
  EXPECT_EQ(a->transform()->position(), engine::Vector3(1, 0, 0));
  // 1.1 s passes both delays, 0.5 s and 1.0 s, so both sources are free before the next play.
  p.engine->StepSeconds(1.1);
  EXPECT_FALSE(a->is_in_use || b->is_in_use);
  EXPECT_FALSE(a->game_object()->active_self()) << "a freed source is deactivated";
  EXPECT_EQ(p.audio->PlayEffect(p.coin, {}, 1.0f, true), a) << "the first free source in pool order";
  EXPECT_EQ(p.Size(), 2u);
  // b is idle here, so growth from two sources to three shows that music got a source of its own
  // although an effect source was free.
  EXPECT_NE(p.audio->PlayBGM(p.port), a) << "music never takes an effect source";
  EXPECT_EQ(p.Size(), 3u);
}

// Level after level: a theme change, a dozen effects, loops started and stopped. Stopping the music
// returns its sources, so the pool stays the size of the busiest moment instead of growing.
TEST(AudioSystem, ThePoolStaysFlatOverManyPlaysAndMusicChanges) {
  Pool p;
  engine::GameObject* truck = p.engine.world().CreateGameObject("truck");
  size_t size_after_first_level = 0;
  for (int level = 0; level < 30; ++level) {
    // Music has no delay that ends it. Without this stop the last level's theme would keep its
    // source and each level would add another.
    p.audio->StopAllBGM();
    p.audio->PlayBGM(level % 2 ? p.desert : p.port);
    p.audio->PlayerLoopEffectWithTramsform(p.gear, truck->transform());
    // All twelve start before time moves, so none can reuse another's source. The 0.5 s step then
    // outlasts their 0.2 s, and the next level finds them free.
    for (int i = 0; i < 12; ++i) p.audio->PlayEffect(p.coin, {}, 0.2f, true);
    p.engine->StepSeconds(0.5);
    p.audio->StopEffect(p.gear);
    if (level == 0) size_after_first_level = p.Size();
  }
  EXPECT_EQ(p.Size(), size_after_first_level);
  EXPECT_EQ(p.Size(), 1u + 1u + 12u) << "one music source, one loop, twelve overlapping effects";
  EXPECT_EQ(p.recorder.playing_count(), 1) << "only the music plays between levels";
}

TEST(AudioSystem, StopEffectFreesEveryKindHoldingTheClipAndLoopsFollowTheirObject) {
  Pool p;
  engine::GameObject* truck = p.engine.world().CreateGameObject("truck");
  truck->transform()->SetPosition({5, 0, 5});
  // The loop and the music hold the same clip on purpose: a single stop by that clip has to free
  // both.
  AudioSourceItem* loop = p.audio->PlayerLoopEffectWithTramsform(p.port, truck->transform());
  AudioSourceItem* music = p.audio->PlayBGM(p.port);
  AudioSourceItem* other = p.audio->PlayBGM(p.desert);
  EXPECT_EQ(loop->transform()->parent(), truck->transform());
  truck->transform()->SetPosition({9, 0, 9});
  EXPECT_EQ(loop->transform()->position(), engine::Vector3(9, 0, 9));
  EXPECT_TRUE(loop->source()->loop);
  p.audio->StopEffect(p.port);
  EXPECT_FALSE(loop->is_in_use || music->is_in_use);
  // A source left under the truck would be destroyed along with it, and the pool would lose it.
  EXPECT_EQ(loop->transform()->parent(), p.audio->transform()) << "back under the pool";
  EXPECT_TRUE(other->is_in_use) << "another clip plays on";
  p.audio->StopEffect(p.gear);  // nothing plays it: nothing happens
  EXPECT_TRUE(other->source()->is_playing());
}

TEST(AudioSystem, AttachedOneShotWithNoDelayIsFreedAtTheNextFrame) {
  Pool p;
  engine::GameObject* truck = p.engine.world().CreateGameObject("truck");
  // Even with a delay of 0 the release waits for a frame, so the caller gets back an item still in
  // use.
  AudioSourceItem* item = p.audio->PlayerEffectWithTransform(p.gear, truck->transform(), 0);
  EXPECT_TRUE(item->is_in_use);
  p.engine->StepFrame();
  EXPECT_FALSE(item->is_in_use);
  EXPECT_EQ(item->transform()->parent(), p.audio->transform());
}

TEST(AudioSystem, TimeScaleZeroHoldsEveryPendingRelease) {
  Pool p;
  AudioSourceItem* item = p.audio->PlayEffect(p.gear, {}, 0.5f, true);
  engine::Time::SetTimeScale(0);
  // Six times the delay in stepped time, but at scale 0 no game time passes.
  p.engine->StepSeconds(3);
  EXPECT_TRUE(item->is_in_use) << "the settings panel holds game time";
  engine::Time::SetTimeScale(1);
  p.engine->StepSeconds(0.55);
  EXPECT_FALSE(item->is_in_use);
}

// A one-shot stopped early by name whose source another play takes before the first delay ends:
// the first play's release must leave the second play alone.
TEST(AudioSystem, AReleaseNeverFreesASourceThatALaterPlayTook) {
  Pool p;
  AudioSourceItem* first = p.audio->PlayEffect(p.gear, {}, 0.5f, true);
  // First play: taken at 0 s, due at 0.5 s. Second play: taken at 0.2 s, due at 2.2 s. The checks
  // fall at 0.7 s, after the first due time, and at 2.2 s, when the second is reached.
  p.engine->StepSeconds(0.2);
  p.audio->StopEffect(p.gear);
  AudioSourceItem* second = p.audio->PlayEffect(p.coin, {}, 2.0f, true);
  ASSERT_EQ(second, first) << "the freed source is taken again";
  p.engine->StepSeconds(0.5);
  EXPECT_TRUE(second->is_in_use);
  EXPECT_TRUE(second->game_object()->active_self());
  EXPECT_EQ(second->source()->clip.key, "sounds/coin.wav");
  p.engine->StepSeconds(1.5);
  EXPECT_FALSE(second->is_in_use) << "its own release still comes";
}

TEST(AudioSystem, PauseMutesTheSourcesThatExistAndADestroyedOwnerLeavesNoLiveEntry) {
  Pool p;
  engine::GameObject* truck = p.engine.world().CreateGameObject("truck");
  AudioSourceItem* loop = p.audio->PlayerLoopEffectWithTramsform(p.gear, truck->transform());
  AudioSourceItem* music = p.audio->PlayBGM(p.port);
  p.audio->SetPause(true);
  EXPECT_TRUE(p.audio->is_pause);
  EXPECT_TRUE(loop->source()->mute && music->source()->mute);
  p.engine->StepFrame();
  EXPECT_EQ(p.recorder.GainsOf(music->source()->voice()).first, 0.f) << "muted on the output too";
  p.audio->SetPause(false);
  // The loop is a child of the truck and goes with it. It was the first play, so its entry is
  // number 0.
  p.engine.world().Destroy(truck);
  p.engine->StepFrame();
  EXPECT_EQ(p.At(0), nullptr) << "the loop went with its truck";
  AudioSourceItem* next = p.audio->PlayEffect(p.coin, {}, 1.0f, true);
  EXPECT_NE(next, nullptr) << "a destroyed entry is passed over, not handed out";
  // The dead entry, the music and the new effect.
  EXPECT_EQ(p.Size(), 3u);
}

TEST(AudioSystem, APlayWithoutATemplateRaises) {
  Pool p;
  // The pool is still empty, so the next play has no source to reuse and needs the template.
  p.audio->template_effect = nullptr;
  EXPECT_THROW(p.audio->PlayEffect(p.gear, {}, 1.0f, true), std::logic_error);
  EXPECT_EQ(p.audio->PlayEffect(nullptr, {}, 1.0f, true), nullptr) << "no clip, no play";
}
}  // namespace
