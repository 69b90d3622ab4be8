/*
 * Builds small WAV files in memory and parses them into clips. Wav assembles the chunks from Le's
 * little-endian fields, so a case can choose channels, rate, sample width and raw data, or damage
 * the result before it is parsed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {
// Takes the lowest byte first: Le(0x8000, 2) gives the bytes 00 80.
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A WAV file with a chunk the reader must step over (odd-sized, so padded) before its data.
std::string Wav(int channels, int rate, int bits, const std::string& data) {
  std::string fmt = Le(1, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * channels * bits / 8, 4) +
                    Le(channels * bits / 8, 2) + Le(bits, 2);
  // The LIST size says 3 and leaves out the pad byte. The pad is built as std::string(1, '\0')
  // because a "\0" literal would append nothing.
  std::string body = "WAVE" + std::string("fmt ") + Le(16, 4) + fmt + "LIST" + Le(3, 4) + "abc" + std::string(1, '\0') +
                     "data" + Le(static_cast<uint32_t>(data.size()), 4) + data;
  return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST(AudioClip, ReadsSixteenAndEightBitWavAndTellsItsLength) {
  const auto mono = engine::AudioClip::Parse("a.wav", Wav(1, 22050, 16, Le(0x7FFF, 2) + Le(0x8000, 2) + Le(5, 2)));
  EXPECT_EQ(mono->channels, 1);
  EXPECT_EQ(mono->sample_rate, 22050);
  EXPECT_EQ(mono->samples, (std::vector<int16_t>{32767, -32768, 5}));
  EXPECT_DOUBLE_EQ(mono->length(), 3.0 / 22050);

  // The length 4 is passed because the zero byte would end the literal early. Eight-bit samples
  // are unsigned around 128: 0x80 becomes 0, 0xFF becomes 127 << 8 and 0x00 becomes -128 << 8.
  const auto stereo = engine::AudioClip::Parse("b.wav", Wav(2, 11025, 8, std::string("\x80\xFF\x00\x80", 4)));
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->frame_count(), 2u);
  EXPECT_EQ(stereo->samples, (std::vector<int16_t>{0, 127 << 8, -128 << 8, 0}));
}

TEST(AudioClip, RefusesWhatItCannotPlayNamingTheKey) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"text", "hello, not a sound"},
      {"float samples", [] {
         std::string w = Wav(1, 22050, 32, Le(0, 4));
         // The tag follows the 12-byte RIFF header and the 8-byte chunk header, so it starts at
         // byte 20.
         w[20] = 3;  // format tag 3: IEEE float
         return w;
       }()},
      {"three channels", Wav(3, 22050, 16, Le(0, 6))},
      {"cut short", Wav(1, 22050, 16, Le(0, 8)).substr(0, 50)},
      {"broken ogg", "OggS and nothing a decoder can read"},
  };
  // The cut-short file ends inside the "data" tag, which starts at 12 + 24 + 12 = 48, while the
  // cut is at 50.
  for (const auto& [what, bytes] : cases) {
    try {
      engine::AudioClip::Parse("sounds/x.wav", bytes);
      ADD_FAILURE() << what << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("sounds/x.wav"), std::string::npos) << what << ": " << e.what();
    }
  }
}
}  // namespace
