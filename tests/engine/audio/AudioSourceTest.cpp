/*
 * Checks how audio sources start, end and place their sounds, first against a recording output and
 * then in a mix written to disk. A small wave file is generated into a temporary folder, an engine
 * without a window loads it by key, and stepping that engine moves playback on, so the results
 * depend on stepped frames. Sources record plays and stops as events and pass on their gains while
 * the engine steps; the gain formula is also tested directly, with no engine. The last test reads
 * single samples of the finished mix to pin changes to exact frames.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/frame_loop/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/platform/Files.h"
#include "tests/support/TestEngine.h"

namespace {
// A data folder holding one 0.5 s clip.
struct ClipFolder {
  test::TempDir dir;
  ClipFolder() {
    std::ofstream f(dir.File("half.wav"), std::ios::binary);
    const uint32_t rate = 1000, n = 500;
    // Writes the low bytes of v, lowest first, as the wave format wants whatever the host's byte
    // order: le(1000, 2) puts E8 then 03.
    auto le = [&f](uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    f << "RIFF";
    // The RIFF size counts what follows it: 36 bytes of headers plus 1000 of samples, 1036 here.
    le(36 + n * 2, 4);
    f << "WAVEfmt ";
    // In order: the format chunk's size, PCM, one channel, the sample rate, bytes a second, bytes
    // a frame, bits a sample.
    le(16, 4), le(1, 2), le(1, 2), le(rate, 4), le(rate * 2, 4), le(2, 2), le(16, 2);
    f << "data";
    le(n * 2, 4);
    // A constant level, so resampling and looping leave it at 1000 and only gain can change what
    // is heard.
    for (uint32_t i = 0; i < n; ++i) le(1000, 2);
  }
};

// A headless engine on that folder, with its recording output.
struct Sound {
  // Must stay above the engine, which is built from this folder's path; the recorder in turn
  // refers into the engine.
  ClipFolder folder;
  test::TestEngine engine{0, folder.dir.path()};
  engine::NullAudioBackend& recorder = *engine->audio().recorder();
  engine::AudioSource* Source(const std::string& name, bool loop = false) {
    auto* s = engine.world().CreateGameObject(name)->AddComponent<engine::AudioSource>();
    s->clip.key = "half.wav";
    s->loop = loop;
    return s;
  }
};

TEST(AudioSource, OneShotEndsAfterItsClipLoopGoesOnAndDeactivationStopsIt) {
  Sound s;
  engine::AudioSource* once = s.Source("once");
  engine::AudioSource* looped = s.Source("looped", true);
  once->Play();
  looped->Play();
  EXPECT_TRUE(once->is_playing());
  s.engine->StepSeconds(0.6);
  EXPECT_FALSE(once->is_playing()) << "a 0.5 s clip played once";
  EXPECT_TRUE(looped->is_playing());
  looped->game_object()->SetActive(false);
  EXPECT_FALSE(looped->is_playing());
  // Two plays and the loop's stop: the one-shot running out by itself records no event.
  ASSERT_EQ(s.recorder.events().size(), 3u);
  EXPECT_EQ(s.recorder.events()[2].kind, engine::AudioEvent::Kind::Stop);
  EXPECT_TRUE(s.recorder.events()[2].loop);
  // An inactive source does not start.
  looped->Play();
  EXPECT_EQ(s.recorder.events().size(), 3u);
  EXPECT_EQ(s.recorder.playing_count(), 0);
}

TEST(AudioSource, AStaleVoiceNeverStopsTheSoundThatTookItsChannel) {
  Sound s;
  engine::AudioSource* first = s.Source("first");
  first->Play();
  s.engine->StepSeconds(0.6);  // first's voice ended; its channel is free
  engine::AudioSource* second = s.Source("second", true);
  second->Play();
  first->Stop();
  EXPECT_TRUE(second->is_playing());
}

TEST(AudioSource, ThreeDSoundsFadeWithDistanceAndPanToTheirSide) {
  engine::AudioSource s;
  s.spatial_blend = 1;
  s.min_distance = 10;
  s.max_distance = 100;
  const engine::Vector3 ears(0, 0, 0), right(1, 0, 0);
  const auto near = engine::AudioSource::SpatialGains(s, {0, 0, 5}, &ears, right);
  EXPECT_FLOAT_EQ(near.left, 1);
  EXPECT_FLOAT_EQ(near.right, 1);
  // Full up to min_distance, then min_distance over distance: 10 / 40 = 0.25. At 400 the distance
  // is held at 100, giving 10 / 100 = 0.1.
  const auto far = engine::AudioSource::SpatialGains(s, {0, 0, 40}, &ears, right);
  EXPECT_NEAR(far.left, 0.25f, 1e-5);
  const auto beyond = engine::AudioSource::SpatialGains(s, {0, 0, 400}, &ears, right);
  EXPECT_NEAR(beyond.left, 0.1f, 1e-5) << "no fading past max_distance";
  const auto side = engine::AudioSource::SpatialGains(s, {20, 0, 0}, &ears, right);
  EXPECT_GT(side.right, side.left);
  EXPECT_GT(side.left, 0.1f) << "a sound to one side stays in both ears";
  s.spatial_blend = 0;
  const auto flat = engine::AudioSource::SpatialGains(s, {20, 0, 0}, &ears, right);
  EXPECT_FLOAT_EQ(flat.left, flat.right);
  s.volume = 0.5f;
  s.mute = true;
  // Mute wins over the volume of 0.5, and with no listener the null position must be accepted.
  EXPECT_FLOAT_EQ(engine::AudioSource::SpatialGains(s, {0, 0, 0}, nullptr, right).left, 0);
}

TEST(AudioSource, GainsFollowTheListenerOnTheCamera) {
  Sound s;
  auto* ears = s.engine.world().CreateGameObject("camera")->AddComponent<engine::AudioListener>();
  engine::AudioSource* hum = s.Source("hum", true);
  hum->spatial_blend = 1;
  hum->transform()->SetPosition({30, 0, 0});
  hum->Play();
  s.engine->StepFrame();
  auto gains = s.recorder.GainsOf(hum->voice());
  EXPECT_GT(gains.second, gains.first) << "to the listener's right";
  ears->transform()->SetPosition({60, 0, 0});
  // A moved listener reaches the recorded gains only through a stepped frame.
  s.engine->StepFrame();
  gains = s.recorder.GainsOf(hum->voice());
  EXPECT_GT(gains.first, gains.second) << "the listener moved past it";
}

// With a mixdown, a source's volume and mute reach the mix at the frame its late step passes them on.
TEST(AudioSource, VolumeAndMuteReachTheMixdownAtTheFrameTheyChange) {
  ClipFolder folder;
  const std::string file = folder.dir.File("mix.wav");
  {
    // The inner scope ends the engine before the file is read, while the folder outlives both.
    test::TestEngine engine{0, folder.dir.path(), {}, false, file};
    auto* hum = engine.world().CreateGameObject("hum")->AddComponent<engine::AudioSource>();
    hum->clip.key = "half.wav";
    hum->loop = true;
    hum->Play();
    engine->StepFrames(6);
    hum->volume = 0.5f;  // passed on in the seventh frame, at 7/60 s
    engine->StepFrames(6);
    hum->mute = true;  // in the thirteenth, at 13/60 s
    engine->StepFrames(6);
  }  // the engine goes: the mix is complete
  const auto mix = engine::AudioClip::Parse(file, engine::Files::ReadAll(file));
  ASSERT_EQ(mix->frame_count(), 18u * 735u) << "eighteen frames of 1/60 s";
  const int glide = engine::AudioMixdown::kGlideFrames;
  // Samples interleave left and right, so frame f is at 2f and 2f + 1. At 735 frames a step the
  // volume changes at 7 * 735 = 5145, making 5144 the last at full: 1000 * 0.7 = 700.
  EXPECT_EQ(mix->samples[2 * 5144], 700) << "full volume, at the mix's 0.7";
  EXPECT_EQ(mix->samples[2 * (5145 + glide)], 350);
  EXPECT_EQ(mix->samples[2 * 9554 + 1], 350);
  // The mute lands at 13 * 735 = 9555 and is silent once the glide has run.
  EXPECT_EQ(mix->samples[2 * (9555 + glide) + 1], 0);
}
}  // namespace
