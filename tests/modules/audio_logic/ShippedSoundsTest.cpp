#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/json/Json.h"
#include "modules/audio_logic/AudioLogic.h"
#include "tests/support/SoundChecks.h"
#include "tests/support/TestEngine.h"

namespace {
// The sounds that play as loops.
const std::set<std::string> kLoops = {"DrivingSound", "BackupSound", "IdlingSound", "FireworksSound", "PortSound",
                                      "FactorySound", "DesertSound", "FactoryWinterSound"};

// The shipped sounds' configuration, in its order.
std::vector<AudioConfig> ShippedConfigs(engine::AssetStore& store) {
  return engine::ParseJson<std::vector<AudioConfig>>(store.Load<engine::TextAsset>("config/audio_config.json")->text,
                                                     "config/audio_config.json");
}

double Db(double x) { return 20 * std::log10(std::max(x, 1e-9)); }

// RMS over the 20 ms windows within 30 dB of the loudest one: the part of the clip that sounds.
double SoundingRms(const engine::AudioClip& c) {
  // A fiftieth of a second: at 44100 samples a second this is 882 samples.
  const size_t w = static_cast<size_t>(c.sample_rate / 50);
  std::vector<double> powers;
  for (size_t i = 0; i < c.samples.size(); i += w) {
    double sum = 0;
    const size_t end = std::min(c.samples.size(), i + w);
    for (size_t k = i; k < end; ++k) sum += (c.samples[k] / 32768.0) * (c.samples[k] / 32768.0);
    // The last window can be shorter than w, so each sum is divided by the window's own length.
    powers.push_back(sum / static_cast<double>(end - i));
  }
  const double top = *std::max_element(powers.begin(), powers.end());
  double sum = 0;
  size_t kept = 0;
  // A power ratio of 1e-3 is 30 dB. The loudest window always passes its own threshold, so kept is
  // at least 1, even for a clip of pure silence.
  for (double p : powers)
    if (p >= top * 1e-3) sum += p, ++kept;
  return std::sqrt(sum / static_cast<double>(kept));
}

// The sounds the game ships: every name of the vocabulary has a clip; levels sit together (no
// clipping, loudness within a few dB); loops join without a step; the folder stays small.
TEST(ShippedSounds, EveryNameHasAClipAtAnEvenLevelAndLoopsJoin) {
  const std::string root = test::GameDataDir();
  engine::AssetStore store(root);
  const auto configs = ShippedConfigs(store);
  std::set<std::string> names;
  for (const AudioConfig& c : configs) names.insert(c.name);
  for (const char* needed : {"GearSound", "DrivingSound", "BackupSound", "IdlingSound", "StartingSound", "DestinationSound",
                             "CrashSound", "CashSound", "FireworksSound", "ClickSound", "TickSound", "PortSound", "FactorySound",
                             "DesertSound", "FactoryWinterSound"})
    EXPECT_TRUE(names.contains(needed)) << needed;
  EXPECT_EQ(names.size(), configs.size()) << "sound names are unique";
  for (const AudioConfig& c : configs) {
    const engine::AudioClip* clip = store.Load<engine::AudioClip>(c.path);
    int peak = 0;
    for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    const double rms = Db(SoundingRms(*clip));
    EXPECT_LT(Db(peak / 32768.0), -3.0) << c.name << ": headroom for sounds that play together";
    EXPECT_GT(rms, -26.0) << c.name;
    EXPECT_LT(rms, -15.0) << c.name;
    if (c.name.ends_with("Sound") && (c.name == "PortSound" || c.name.find("Factory") == 0 || c.name == "DesertSound")) {
      EXPECT_GE(clip->length(), 30.0) << c.name;
      EXPECT_LE(clip->length(), 60.0) << c.name;
    }
    if (!kLoops.contains(c.name)) continue;
    std::vector<int> steps;
    for (size_t i = 1; i < clip->samples.size(); ++i) steps.push_back(std::abs(clip->samples[i] - clip->samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    const int join = std::abs(clip->samples.front() - clip->samples.back());
    EXPECT_LE(join, steps[steps.size() * 99 / 100]) << c.name << ": the loop point steps further than the sound does";
  }
  uintmax_t bytes = 0;
  for (const auto& f : std::filesystem::directory_iterator(root + "/sounds")) bytes += f.file_size();
  EXPECT_LT(bytes, 5u << 20) << "the sound folder stays a few megabytes";
}

// Every sound starts and ends near zero (one-shots fade in and out, loops start where their ring
// crosses zero) and never steps: its first play rises from silence, a one-shot falls back into it and a
// loop runs on into its start, all without a click.
TEST(ShippedSounds, EverySoundStartsAndEndsNearZeroWithoutAStep) {
  engine::AssetStore store(test::GameDataDir());
  for (const AudioConfig& c : ShippedConfigs(store)) {
    const engine::AudioClip* clip = store.Load<engine::AudioClip>(c.path);
    ASSERT_FALSE(clip->samples.empty()) << c.path;
    EXPECT_LE(std::abs(clip->samples.front()), test::kEdgeBound) << c.path << " starts on a step";
    EXPECT_LE(std::abs(clip->samples.back()), test::kEdgeBound) << c.path << " ends on a step";
    if (const auto step = test::MostAbruptStep(clip->samples, clip->channels, clip->sample_rate, kLoops.contains(c.name))) {
      EXPECT_LT(step->ratio, test::kClickRatio) << c.path << " steps from " << step->from << " to " << step->to << " at "
                                                << static_cast<double>(step->frame) / clip->sample_rate << " s";
    }
  }
}
}  // namespace
