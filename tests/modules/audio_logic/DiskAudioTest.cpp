/*
 * Boots the shipped game under two values of SDL_AUDIODRIVER and judges its sound from outside the
 * mixer. With the disk driver, a timed script of PlayEffect messages is mixed to a raw file, and
 * peak and RMS are then measured from its samples. With a driver name that SDL does not know, the
 * game has to fall back to its recorder. In both tests the environment is set before the boot,
 * because the audio device is chosen while the game starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "tests/support/LogCapture.h"
#include "runtime/MsgSystem.h"
#include "tests/support/GameBoot.h"

namespace {
// The real mixer, through SDL's disk driver: a few seconds of a level (theme music, the engine
// starting and driving, a gear change, a crash, a coin, the destination jingle) mixed to a file.
// The mix must carry sound and never reach full scale.
TEST(DiskAudio, ALevelsSoundsMixedOnTheDeviceAreAudibleAndNeverClip) {
  test::TempDir dir;
  const std::string raw = dir.File("mix.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  {
    test::GameBoot game{test::GameBoot::Shipped(true)};
    // A recorder exists only when no device could be opened, so there would be no file to measure
    // and the test skips.
    if (game.services().audio.recorder()) GTEST_SKIP() << "SDL's disk audio driver is not available here";
    engine::GameObject* truck = game.world().CreateGameObject("truck");
    DockrunSaveSystem::instance->level_id = 11;
    auto send = [](ContentArray c) { MsgSystem::instance->SendMsg("PlayEffect", c); };
    const std::vector<std::pair<int, ContentArray>> script = {
        {0, Content({"BGM"})},           {0, Content({"StartingSound"})},
        {150, Content({"DrivingSound", truck})}, {170, Content({"GearSound"})},
        {200, Content({"CrashSound", engine::Vector3(2, 0, 3)})}, {230, Content({"CashSound", engine::Vector3(1, 0, 1)})},
        {250, Content({"DestinationSound"})},    {300, Content({"StopDrivingSound"})},
    };
    size_t next = 0;
    for (int frame = 0; frame < 330; ++frame) {  // 5.5 s at 60 frames a second, in real time
      while (next < script.size() && script[next].first == frame) send(script[next++].second);
      game.engine().StepFrame();
      // The disk device runs at its own pace, so frames stepped without sleeping would end before
      // four seconds had been mixed.
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
  }
  std::ifstream in(raw, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two bytes make one sample and both channels are counted, so four seconds need 44100 * 2 * 4 =
  // 352800 samples.
  const size_t n = bytes.size() / 2;
  ASSERT_GT(n, 44100u * 2 * 4) << "at least four seconds of 44.1 kHz stereo";
  const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data());
  int peak = 0;
  size_t at_full_scale = 0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // Widening to int first lets -32768 become 32768, which counts as full scale like 32767.
    const int v = std::abs(static_cast<int>(pcm[i]));
    peak = std::max(peak, v);
    at_full_scale += v >= 32767;
    sum += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
  }
  // The peak is an amplitude (factor 20) and sum / n a power (factor 10). The floors keep log10
  // away from zero: total silence gives an RMS of -120 dB.
  const double peak_db = 20 * std::log10(std::max(peak, 1) / 32768.0), rms_db = 10 * std::log10(sum / n + 1e-12);
  std::printf("disk mix: %.2f s, peak %.1f dBFS, RMS %.1f dBFS, %zu samples at full scale\n", n / 2.0 / 44100.0, peak_db,
              rms_db, at_full_scale);
  RecordProperty("peak_dbfs", std::to_string(peak_db));
  RecordProperty("rms_dbfs", std::to_string(rms_db));
  EXPECT_GT(rms_db, -35.0) << "the mix is not silent";
  EXPECT_EQ(at_full_scale, 0u) << "no clipping";
  EXPECT_LT(peak_db, -1.0);
}
}  // namespace

namespace {
TEST(DiskAudio, WithNoSoundDeviceTheGameRecordsInsteadWithOneLogLine) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  // Declared before the game so that lines logged during the boot are captured.
  test::LogCapture log;
  test::GameBoot game{test::GameBoot::Shipped(true)};
  ASSERT_NE(game.services().audio.recorder(), nullptr);
  size_t lines = 0;
  for (const auto& line : log.lines) lines += line.text.rfind("audio: no sound device", 0) == 0;
  EXPECT_EQ(lines, 1u);
  EXPECT_EQ(log.ErrorCount(), 0u);
  MsgSystem::instance->SendMsg("PlayEffect", Content({"GearSound"}));
  EXPECT_EQ(game.services().audio.recorder()->events().size(), 1u);
}
}  // namespace
