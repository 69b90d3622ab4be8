#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioClip;

/// The sound of a run mixed into a 16-bit stereo WAV file at kAudioOutputRate, timed by a clock
/// (the engine's unscaled time) rather than the wall: a headless run on the stepped clock writes what
/// a player would have heard, however fast it ran. It follows the recorder's voices (plays, stops,
/// gains) sample-exactly at the times they happen; the file is complete at any flush.
class AudioMixdown {
 public:
  /// A change of gain glides, and a stopped voice fades out, over this many frames (5 ms), as a
  /// device's mixer declicks; the mix's last frames fade out over as many.
  static constexpr int kGlideFrames = kAudioOutputRate / 200;

  /// Creates (or empties) the file; throws std::runtime_error naming it when it cannot be written.
  /// now gives the time in seconds.
  AudioMixdown(std::string path, std::function<double()> now);
  /// Finishes the file when Finish was not called (a write error is then logged).
  ~AudioMixdown();
  AudioMixdown(const AudioMixdown&) = delete;
  AudioMixdown& operator=(const AudioMixdown&) = delete;

  /// A voice (by its serial) starts the clip now at gains left and right (0..1), once or looping.
  /// The clip must outlive the voice.
  void Play(uint64_t voice, const AudioClip& clip, bool loop, float left, float right);
  /// The voice stops now (it fades out over kGlideFrames).
  void Stop(uint64_t voice);
  /// The voice's gains (0..1) change now.
  void SetGains(uint64_t voice, float left, float right);
  /// Mixes up to now, fades the end out and completes the file; later calls do nothing. Throws
  /// std::runtime_error naming the file when a write failed.
  void Finish();

  const std::string& path() const { return path_; }
  /// Frames (one sample per channel) mixed so far.
  int64_t frames_mixed() const { return mixed_; }

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    bool loop = false, stopping = false;
    int64_t start = 0;  // output frame of the clip's first sample
    float gain[2] = {1, 1}, target[2] = {1, 1};
    int glide = 0;  // frames left to reach target
  };
  int64_t FrameNow() const;
  /// Mixes every voice from the last mixed frame up to frame `to`.
  void MixTo(int64_t to);
  /// Mixes one voice into out (frames from..from + count), dropping it when it ends.
  bool MixVoice(Voice& v, int64_t from, size_t count, std::vector<float>& out) const;
  /// Writes what is pending but the last kGlideFrames (all with everything) and completes the header.
  void Flush(bool everything);
  /// Appends the first n pending samples to the file and completes its header.
  void Write(size_t n);
  void Fail(const std::string& what);

  std::string path_;
  std::function<double()> now_;
  std::FILE* file_ = nullptr;
  std::map<uint64_t, Voice> voices_;
  std::vector<int16_t> pending_;  // interleaved left, right; not yet written
  std::vector<float> scratch_;
  int64_t mixed_ = 0, written_ = 0;
  bool finished_ = false;
  std::string error_;
};

}  // namespace engine
