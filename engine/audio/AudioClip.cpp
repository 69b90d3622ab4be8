/*
 * Recognises a sound file by its leading bytes and decodes it to interleaved 16-bit samples. WAV
 * files are walked chunk by chunk here, while Ogg Vorbis goes through stb_vorbis. Both paths
 * accept only mono or stereo, and failures throw with the clip's key.
 */
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

// stb_vorbis carries its implementation in the header and leaves short macros behind: keep it last.
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// Assembles an unsigned little-endian number, lowest byte first: 0x44, 0xAC reads as 0xAC44, or
// 44100. The caller makes sure the bytes exist.
uint32_t ReadLe(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
  return v;
}

[[noreturn]] void Fail(const std::string& key, const std::string& what) {
  throw std::runtime_error("audio clip '" + key + "': " + what);
}

void ParseWav(const std::string& key, const std::string& b, AudioClip& clip) {
  // The chunks start after "RIFF", a 4-byte size and "WAVE".
  size_t at = 12;
  int bits = 0, format = 0;
  bool have_format = false;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const size_t size = ReadLe(b, at + 4, 4);
    const size_t body = at + 8;
    // Compared by subtraction, which cannot wrap: the loop condition already guarantees that body
    // is within the file.
    if (size > b.size() - body) Fail(key, "chunk '" + id + "' runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) Fail(key, "format chunk too short");
      format = static_cast<int>(ReadLe(b, body, 2));
      clip.channels = static_cast<int>(ReadLe(b, body + 2, 2));
      clip.sample_rate = static_cast<int>(ReadLe(b, body + 4, 4));
      bits = static_cast<int>(ReadLe(b, body + 14, 2));
      have_format = true;
    } else if (id == "data") {
      if (!have_format) Fail(key, "data before the format chunk");
      if (format != 1) Fail(key, "format " + std::to_string(format) + " is not PCM");
      if (clip.channels < 1 || clip.channels > 2) Fail(key, std::to_string(clip.channels) + " channels (1 or 2 expected)");
      if (clip.sample_rate < 1000 || clip.sample_rate > 192000) Fail(key, "sample rate " + std::to_string(clip.sample_rate));
      if (bits == 16) {
        clip.samples.resize(size / 2);
        std::memcpy(clip.samples.data(), b.data() + body, clip.samples.size() * 2);  // little-endian hosts
      } else if (bits == 8) {
        clip.samples.resize(size);
        // 8-bit WAV samples are unsigned with silence at 128, so 128 becomes 0, 0 becomes -32768
        // and 255 becomes 32512.
        for (size_t i = 0; i < size; ++i)
          clip.samples[i] = static_cast<int16_t>((static_cast<int>(static_cast<uint8_t>(b[body + i])) - 128) << 8);
      } else {
        Fail(key, std::to_string(bits) + "-bit samples (8 or 16 expected)");
      }
      // Drops a trailing partial frame: 5 stereo samples become 4, keeping left and right paired.
      clip.samples.resize(clip.samples.size() - clip.samples.size() % clip.channels);
      return;
    }
    // A chunk of 5 bytes takes up 6, so the next header is found after the padding byte. Unknown
    // chunks are skipped the same way.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  Fail(key, "no data chunk");
}

void ParseOgg(const std::string& key, const std::string& b, AudioClip& clip) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(b.data()),
                                              static_cast<int>(b.size()), &channels, &rate, &out);
  if (frames < 0 || !out) Fail(key, "not a readable Ogg Vorbis stream");
  if (channels < 1 || channels > 2) {
    // Freed before Fail, which throws and would otherwise leak the decoder's buffer.
    std::free(out);
    Fail(key, std::to_string(channels) + " channels (1 or 2 expected)");
  }
  clip.channels = channels;
  clip.sample_rate = rate;
  clip.samples.assign(out, out + static_cast<size_t>(frames) * channels);
  std::free(out);
}

}  // namespace

std::unique_ptr<AudioClip> AudioClip::Parse(const std::string& key, const std::string& bytes) {
  auto clip = std::make_unique<AudioClip>();
  if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
    ParseWav(key, bytes, *clip);
  else if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0)
    ParseOgg(key, bytes, *clip);
  else
    Fail(key, "neither a WAV nor an Ogg Vorbis file");
  return clip;
}

}  // namespace engine
