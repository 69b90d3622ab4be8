#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixdown.h"
#include "engine/platform/Files.h"
#include "tests/support/TestEngine.h"

namespace {

constexpr int kRate = engine::kAudioOutputRate;
constexpr int kGlide = engine::AudioMixdown::kGlideFrames;

engine::AudioClip Clip(int rate, int channels, std::vector<int16_t> samples) {
  engine::AudioClip c;
  c.sample_rate = rate;
  c.channels = channels;
  c.samples = std::move(samples);
  return c;
}

// A mixdown into a temporary file on a clock the test sets.
struct Mixdown {
  test::TempDir dir;
  std::string file = dir.File("mix.wav");
  double now = 0;
  std::unique_ptr<engine::AudioMixdown> mix = std::make_unique<engine::AudioMixdown>(file, [this] { return now; });
  std::unique_ptr<engine::AudioClip> Read() const { return engine::AudioClip::Parse(file, engine::Files::ReadAll(file)); }
};

int16_t Mixed(double v) { return static_cast<int16_t>(std::lround(v * engine::kAudioMixGain)); }

TEST(AudioMixdown, VoicesSoundFromTheFrameOfTheirPlayAtTheirGainsUntilTheyEndOrFadeOut) {
  Mixdown m;
  const engine::AudioClip ramp = Clip(22050, 1, {0, 1000, 2000, 3000});
  const engine::AudioClip stereo_loop = Clip(11025, 2, {1000, -2000, 1000, -2000});
  const engine::AudioClip hum = Clip(22050, 1, {100});
  m.now = 0.5;
  m.mix->Play(1, ramp, false, 1, 0.5f);
  m.now = 1.0;
  m.mix->Play(2, stereo_loop, true, 1, 1);
  m.now = 1.2;
  m.mix->SetGains(2, 0.5f, 0.5f);
  m.now = 1.5;
  m.mix->Stop(2);
  m.now = 1.9;
  m.mix->Play(3, hum, true, 1, 1);
  m.now = 2.0;
  m.mix->Finish();
  const auto out = m.Read();
  ASSERT_EQ(out->channels, 2);
  ASSERT_EQ(out->sample_rate, kRate);
  ASSERT_EQ(out->frame_count(), 2u * kRate) << "as long as the clock ran";
  auto left = [&](size_t f) { return out->samples[2 * f]; };
  auto right = [&](size_t f) { return out->samples[2 * f + 1]; };
  // The ramp at twice its rate: each sample, then halfway to the next, into silence after its last.
  const double ramp_out[] = {0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0};
  for (size_t k = 0; k < std::size(ramp_out); ++k) {
    EXPECT_EQ(left(22050 + k), Mixed(ramp_out[k])) << k;
    EXPECT_EQ(right(22050 + k), Mixed(ramp_out[k] * 0.5)) << k;
  }
  EXPECT_EQ(left(22049), 0) << "nothing before its play";
  // The stereo loop keeps its channels apart and wraps round.
  for (size_t f : {44100u, 44101u, 44107u, 52919u}) {
    EXPECT_EQ(left(f), Mixed(1000)) << f;
    EXPECT_EQ(right(f), Mixed(-2000)) << f;
  }
  // A change of gain glides over 5 ms, a stop fades out over 5 ms, both from the frame they happen at.
  EXPECT_EQ(left(52920), Mixed(1000));
  EXPECT_NEAR(left(52920 + kGlide / 2), Mixed(750), 3);
  EXPECT_EQ(left(52920 + kGlide), Mixed(500));
  EXPECT_EQ(left(66149), Mixed(500));
  EXPECT_NEAR(right(66150 + kGlide / 2), Mixed(-500), 3);
  EXPECT_EQ(right(66150 + kGlide), 0);
  EXPECT_EQ(right(70000), 0) << "a stopped loop stays stopped";
  // A voice still sounding when the mix ends fades out over its last 5 ms.
  EXPECT_EQ(left(2u * kRate - kGlide - 1), Mixed(100));
  EXPECT_NEAR(left(2u * kRate - kGlide / 2), Mixed(50), 2);
  EXPECT_EQ(left(2u * kRate - 1), 0);
}

TEST(AudioMixdown, SumsClipAtFullScaleTheFilePlaysAtAnyTimeAndOneThatCannotBeWrittenIsNamed) {
  const engine::AudioClip loud = Clip(kRate, 1, {30000});
  {
    Mixdown m;
    m.mix->Play(1, loud, true, 1, 1);
    m.mix->Play(2, loud, true, 1, 1);
    m.now = 1.5;
    m.mix->SetGains(2, 1, 1);  // a second's worth is written with a header that tells it
    const auto so_far = m.Read();
    EXPECT_GE(so_far->frame_count(), static_cast<size_t>(kRate));
    EXPECT_EQ(so_far->samples[0], 32767) << "a sum past full scale clips";
    m.now = 2.25;
    m.mix.reset();  // dropped without Finish, as when the engine goes
    EXPECT_EQ(m.Read()->frame_count(), static_cast<size_t>(2.25 * kRate));
  }
  try {
    engine::AudioMixdown mix("/nonexistent-folder/mix.wav", [] { return 0.0; });
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("'/nonexistent-folder/mix.wav'"), std::string::npos) << e.what();
  }
}

}  // namespace
