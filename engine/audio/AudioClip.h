#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"

namespace engine {

/// A sound decoded to 16-bit PCM on load: a WAV file (8- or 16-bit PCM) or an Ogg Vorbis file, told
/// apart by their content, not their key. Backends take the samples as they are.
class AudioClip final : public Asset {
 public:
  /// Samples per second per channel, hertz.
  int sample_rate = 0;
  /// 1 (mono) or 2 (stereo, interleaved left, right).
  int channels = 0;
  /// Interleaved samples, frames × channels.
  std::vector<int16_t> samples;

  /// Frames (one sample per channel).
  size_t frame_count() const { return channels ? samples.size() / channels : 0; }
  /// Length, seconds.
  double length() const { return sample_rate ? static_cast<double>(frame_count()) / sample_rate : 0.0; }
  /// Decodes a WAV or Ogg Vorbis file's bytes; throws std::runtime_error naming the key when they are neither.
  static std::unique_ptr<AudioClip> Parse(const std::string& key, const std::string& bytes);
};

}  // namespace engine
