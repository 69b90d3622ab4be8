// A played level's sound mixed into a WAV file at game time, checked against what the recorder logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/platform/Files.h"
#include "tests/play/PlayHarness.h"
#include "tests/support/SoundChecks.h"

namespace {

using Kind = engine::AudioEvent::Kind;
constexpr int kRate = engine::kAudioOutputRate;

// A play as the recorder logged it, in mix frames: its clip from `start` until its logged stop or its
// clip's end, at the gain its logged left and right give the two channels summed.
struct LoggedVoice {
  const engine::AudioEvent* play = nullptr;
  const engine::AudioClip* clip = nullptr;
  int64_t start = 0, end = 0;
  const engine::AudioEvent* stop = nullptr;
  double gain = 0;
  // The clip's sample at mix frame f, each clip sample held for the frames it spans (a loop wraps);
  // 0 outside start..end, or with `continued` past end as if it had not stopped.
  double At(int64_t f, bool continued = false) const {
    if (f < start || (f >= end && !continued)) return 0;
    const int64_t i = (f - start) * clip->sample_rate / kRate;
    const int64_t n = static_cast<int64_t>(clip->frame_count());
    if (i >= n && !play->loop) return 0;
    const size_t k = static_cast<size_t>(i % n);
    return clip->channels == 2 ? 0.5 * (clip->samples[2 * k] + clip->samples[2 * k + 1]) : clip->samples[k];
  }
};

std::vector<LoggedVoice> Voices(const std::vector<engine::AudioEvent>& events, engine::AssetStore& store) {
  std::vector<LoggedVoice> voices;
  for (const engine::AudioEvent& e : events) {
    if (e.kind == Kind::Play) {
      const engine::AudioClip* clip = store.Load<engine::AudioClip>(e.clip);
      const int64_t start = std::llround(e.time * kRate);
      const int64_t end = e.loop ? std::numeric_limits<int64_t>::max() : start + std::llround(clip->length() * kRate);
      voices.push_back({&e, clip, start, end, nullptr, engine::kAudioMixGain * (e.left + e.right)});
      continue;
    }
    // A stop ends the earliest voice of its clip still sounding.
    for (LoggedVoice& v : voices)
      if (!v.stop && v.play->clip == e.clip && v.end > std::llround(e.time * kRate)) {
        v.stop = &e;
        v.end = std::llround(e.time * kRate);
        break;
      }
  }
  return voices;
}

// Least-squares gains of the voices (one of them `continued` past its stop) over mix frames
// [from, to): the share of each voice's clip the mix carries there. Sounds the mix does not hold come
// out near 0, sounds it holds at the gain it holds them.
std::vector<double> FitGains(const std::vector<float>& mix, const std::vector<const LoggedVoice*>& voices, int64_t from,
                             int64_t to, const LoggedVoice* continued = nullptr) {
  const size_t k = voices.size();
  std::vector<double> a(k * k, 0.0), b(k, 0.0), x(k);
  for (int64_t f = std::max<int64_t>(0, from); f < std::min<int64_t>(to, static_cast<int64_t>(mix.size())); ++f) {
    for (size_t i = 0; i < k; ++i) x[i] = voices[i]->At(f, voices[i] == continued);
    for (size_t i = 0; i < k; ++i) {
      b[i] += x[i] * mix[static_cast<size_t>(f)];
      for (size_t j = 0; j < k; ++j) a[i * k + j] += x[i] * x[j];
    }
  }
  // Gaussian elimination with partial pivoting; k is a handful.
  for (size_t c = 0; c < k; ++c) {
    size_t p = c;
    for (size_t r = c + 1; r < k; ++r)
      if (std::abs(a[r * k + c]) > std::abs(a[p * k + c])) p = r;
    for (size_t j = 0; j < k; ++j) std::swap(a[c * k + j], a[p * k + j]);
    std::swap(b[c], b[p]);
    if (a[c * k + c] == 0) continue;
    for (size_t r = 0; r < k; ++r) {
      if (r == c) continue;
      const double m = a[r * k + c] / a[c * k + c];
      for (size_t j = 0; j < k; ++j) a[r * k + j] -= m * a[c * k + j];
      b[r] -= m * b[c];
    }
  }
  std::vector<double> gains(k);
  for (size_t i = 0; i < k; ++i) gains[i] = a[i * k + i] != 0 ? b[i] / a[i * k + i] : 0;
  return gains;
}

// The voices that sound somewhere in [from, to), or are `also`.
std::vector<const LoggedVoice*> SoundingIn(const std::vector<LoggedVoice>& voices, int64_t from, int64_t to,
                                           const LoggedVoice* also = nullptr) {
  std::vector<const LoggedVoice*> out;
  for (const LoggedVoice& v : voices)
    if ((v.start < to && v.end > from) || &v == also) out.push_back(&v);
  return out;
}

double GainOf(const LoggedVoice& v, const std::vector<const LoggedVoice*>& in, const std::vector<double>& gains) {
  return gains[static_cast<size_t>(std::find(in.begin(), in.end(), &v) - in.begin())];
}

// A won level played through the controls, its sound mixed at game time: the file lasts as long as
// the game ran and carries sound without a click; every sound the recorder logged is in it from the
// time it was logged, at its logged gains, and every loop logged stopping is gone after its stop.
TEST(SoundCapture, ALevelsMixHoldsEveryLoggedSoundAtItsGameTime) {
  test::TempDir dir;
  const std::string file = dir.File("level_1.wav");
  const test::GameBoot::Options options{"", 0, {}, false, false, file, {}};
  test::PlayHarness play(options, 1);
  ASSERT_TRUE(play.WaitForLevel());
  play.Drive(0, 1);  // the engine starts and drives; let go, it idles
  play.Wait(0.5);
  play.SwitchGear();  // reverse and back: the reverse beep loops and stops
  play.SwitchGear();
  play.Drive(0, 7);
  ASSERT_TRUE(play.WaitForPanel("victory_panel", 15));
  play.Wait(1);
  engine::AudioOutput& out = play.game().services().audio;
  const std::vector<engine::AudioEvent> events = out.recorder()->events();
  const double game_time = play.engine().clock().unscaled_time();
  out.mixdown()->Finish();

  const auto mix = engine::AudioClip::Parse(file, engine::Files::ReadAll(file));
  ASSERT_EQ(mix->channels, 2);
  ASSERT_EQ(mix->sample_rate, kRate);
  EXPECT_EQ(static_cast<int64_t>(mix->frame_count()), std::llround(game_time * kRate)) << "as long as the game ran";
  double power = 0;
  for (int16_t s : mix->samples) power += (s / 32768.0) * (s / 32768.0);
  EXPECT_GT(10 * std::log10(power / static_cast<double>(mix->samples.size()) + 1e-12), -35.0) << "the mix carries sound";
  EXPECT_LE(std::abs(mix->samples.front()), test::kEdgeBound);
  EXPECT_LE(std::abs(mix->samples.back()), test::kEdgeBound) << "the mix fades out at the end of the run";
  if (const auto step = test::MostAbruptStep(mix->samples, 2, kRate, false)) {
    EXPECT_LT(step->ratio, test::kClickRatio) << "a click from " << step->from << " to " << step->to << " at "
                                              << static_cast<double>(step->frame) / kRate << " s";
  }

  std::vector<float> mono(mix->frame_count());
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<float>(mix->samples[2 * i]) + mix->samples[2 * i + 1];
  const std::vector<LoggedVoice> voices = Voices(events, play.game().services().store);
  const int64_t window = kRate / 10, glide = kRate / 100;
  int stops = 0;
  for (const LoggedVoice& v : voices) {
    // The first 0.1 s of the sound, or less when it was stopped sooner.
    const int64_t to = std::min(v.start + window, v.end);
    const auto in = SoundingIn(voices, v.start, to);
    const double heard = GainOf(v, in, FitGains(mono, in, v.start, to));
    EXPECT_NEAR(heard, v.gain, 0.05 * v.gain) << v.play->clip << " logged at " << v.play->time << " s";
    if (!v.stop) continue;
    // Gone after its stop (once its fade is over), though it would have sounded on.
    const auto after = SoundingIn(voices, v.end + glide, v.end + glide + window, &v);
    const double left_over = GainOf(v, after, FitGains(mono, after, v.end + glide, v.end + glide + window, &v));
    EXPECT_LT(std::abs(left_over), 0.02 * v.gain) << v.play->clip << " stopped at " << v.stop->time << " s";
    ++stops;
  }
  EXPECT_GE(voices.size(), 10u);
  EXPECT_GE(stops, 3);
}

}  // namespace
