/*
 * Turns timed plays, stops and gain changes into a 16-bit stereo WAV file. Each such call first
 * mixes the voices up to the clock's present frame and only then changes a voice, so the change
 * takes effect at the frame where it happened. Mixed samples wait in pending_, which is flushed
 * once it holds a second of sound; Finish fades the end and writes the rest. After a write error
 * mixing goes on but nothing more is written, and Finish throws the stored error.
 */
#include "engine/audio/AudioMixdown.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr size_t kHeaderBytes = 44;

// Appends the low bytes of v, lowest first, whatever the machine's own byte order: 44100 (0xAC44)
// in 4 bytes becomes 44 AC 00 00.
void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The canonical 44-byte header of 16-bit stereo PCM with data_bytes of samples.
std::string WavHeader(uint32_t data_bytes) {
  std::string h = "RIFF";
  // The RIFF size leaves out its own field and the tag before it: 44 - 8 = 36 header bytes, plus
  // the samples.
  PutLe(h, 36 + data_bytes, 4);
  h += "WAVEfmt ";
  PutLe(h, 16, 4);
  PutLe(h, 1, 2);  // PCM
  PutLe(h, 2, 2);
  PutLe(h, kAudioOutputRate, 4);
  PutLe(h, kAudioOutputRate * 4, 4);
  PutLe(h, 4, 2);
  PutLe(h, 16, 2);
  h += "data";
  PutLe(h, data_bytes, 4);
  return h;
}

}  // namespace

AudioMixdown::AudioMixdown(std::string path, std::function<double()> now) : path_(std::move(path)), now_(std::move(now)) {
  file_ = std::fopen(path_.c_str(), "wb");
  // An empty header takes up the first 44 bytes, which Write later overwrites in place with the
  // true size.
  const std::string header = WavHeader(0);
  if (!file_ || std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    // The reason is read before fclose, which may change errno. The file is closed here because no
    // destructor runs when a constructor throws.
    const std::string reason = std::strerror(errno);
    if (file_) std::fclose(file_);
    throw std::runtime_error("audio mix '" + path_ + "': cannot write it (" + reason + ")");
  }
}

AudioMixdown::~AudioMixdown() {
  try {
    Finish();
  } catch (const std::exception&) {
    // Logged when the write failed.
  }
}

// The time as an output frame, never before what is already mixed: 0.5 s is frame 22050.
int64_t AudioMixdown::FrameNow() const { return std::max(mixed_, static_cast<int64_t>(std::llround(now_() * kAudioOutputRate))); }

void AudioMixdown::Play(uint64_t voice, const AudioClip& clip, bool loop, float left, float right) {
  if (finished_) return;
  MixTo(FrameNow());
  // MixVoice takes positions modulo the frame count, so a clip without frames must never become a
  // voice.
  if (clip.frame_count() == 0) return;
  Voice& v = voices_[voice];
  left = std::clamp(left, 0.f, 1.f), right = std::clamp(right, 0.f, 1.f);
  // Gain and target start equal with no glide, so the clip's attack is heard at its full level at
  // once.
  v = Voice{&clip, loop, false, mixed_, {left, right}, {left, right}, 0};
}

void AudioMixdown::Stop(uint64_t voice) {
  if (finished_) return;
  MixTo(FrameNow());
  const auto found = voices_.find(voice);
  if (found == voices_.end()) return;
  Voice& v = found->second;
  // The voice stays in the map while it fades; MixVoice reports its end when the glide runs out.
  v.stopping = true;
  v.target[0] = v.target[1] = 0;
  v.glide = kGlideFrames;
}

void AudioMixdown::SetGains(uint64_t voice, float left, float right) {
  if (finished_) return;
  MixTo(FrameNow());
  const auto found = voices_.find(voice);
  if (found == voices_.end() || found->second.stopping) return;
  Voice& v = found->second;
  left = std::clamp(left, 0.f, 1.f), right = std::clamp(right, 0.f, 1.f);
  // Repeating the same gains must not restart a glide, or a caller that sends them every frame
  // would keep putting off the target.
  if (v.target[0] == left && v.target[1] == right) return;
  v.target[0] = left;
  v.target[1] = right;
  v.glide = kGlideFrames;
}

// Returns false once the voice is over, and MixTo then erases it.
bool AudioMixdown::MixVoice(Voice& v, int64_t from, size_t count, std::vector<float>& out) const {
  const AudioClip& c = *v.clip;
  const int64_t frames = static_cast<int64_t>(c.frame_count()), rate = c.sample_rate;
  const bool stereo = c.channels == 2;
  auto at = [&](int64_t i, int channel) -> float {
    if (i >= frames) {
      if (!v.loop) return 0.f;  // silence after a one-shot's last sample
      i -= frames;
    }
    return c.samples[static_cast<size_t>(i * c.channels + (stereo ? channel : 0))];
  };
  for (size_t j = 0; j < count; ++j) {
    // The clip's position at this output frame, exactly: whole source frames and the fraction between.
    const int64_t position = (from + static_cast<int64_t>(j) - v.start) * rate;
    // For a 22050 Hz clip, output frame 3 after the start gives 66150: source frame 1 and a
    // fraction of 0.5, so halfway between source frames 1 and 2. Integer positions keep long loops
    // from drifting.
    int64_t i = position / kAudioOutputRate;
    const float frac = static_cast<float>(position % kAudioOutputRate) / kAudioOutputRate;
    if (i >= frames) {
      if (!v.loop) return false;
      i %= frames;
    }
    for (int ch = 0; ch < 2; ++ch) {
      const float a = at(i, ch), b = at(i + 1, ch);
      out[2 * j + ch] += (a + (b - a) * frac) * v.gain[ch];
    }
    if (v.glide > 0) {
      // Each step covers an equal share of what is left, so the last one (glide 1) lands on the
      // target. A glide restarted midway goes on from the gain reached, without a jump.
      for (int ch = 0; ch < 2; ++ch) v.gain[ch] += (v.target[ch] - v.gain[ch]) / static_cast<float>(v.glide);
      if (--v.glide == 0 && v.stopping) return false;
    }
  }
  return true;
}

void AudioMixdown::MixTo(int64_t to) {
  if (to <= mixed_) return;
  const size_t count = static_cast<size_t>(to - mixed_);
  scratch_.assign(2 * count, 0.f);
  for (auto it = voices_.begin(); it != voices_.end();)
    it = MixVoice(it->second, mixed_, count, scratch_) ? std::next(it) : voices_.erase(it);
  // Sums past full scale clip, as on the device.
  for (float s : scratch_)
    pending_.push_back(static_cast<int16_t>(std::clamp(std::lround(s * kAudioMixGain), -32768L, 32767L)));
  mixed_ = to;
  if (pending_.size() >= 2u * kAudioOutputRate) Flush(false);
}

void AudioMixdown::Flush(bool everything) {
  // The last 220 frames (440 samples) stay behind because Finish may still have to fade them, and
  // written samples are not changed again.
  const size_t keep = everything ? 0 : std::min(pending_.size(), static_cast<size_t>(2 * kGlideFrames));
  const size_t n = pending_.size() - keep;
  if (error_.empty() && file_) Write(n);
  // Samples are dropped even when an error prevented the write, so pending_ does not grow for the
  // rest of the run.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
}

void AudioMixdown::Write(size_t n) {
  // The RIFF size field has 32 bits; the check comes before any byte is written, so the header
  // never wraps.
  if (36 + (written_ + static_cast<int64_t>(n / 2)) * 4 > 0xFFFFFFFFll) return Fail("a WAV file holds at most 6.7 hours");
  std::string bytes;
  bytes.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) PutLe(bytes, static_cast<uint16_t>(pending_[i]), 2);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return Fail(std::strerror(errno));
  written_ += static_cast<int64_t>(n / 2);
  // The header always tells what is written, so the file plays whatever becomes of the run.
  const std::string header = WavHeader(static_cast<uint32_t>(written_ * 4));
  // After the header is rewritten the position returns to the end, where the next call appends.
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, kHeaderBytes, file_) != kHeaderBytes ||
      std::fseek(file_, 0, SEEK_END) != 0 || std::fflush(file_) != 0)
    Fail(std::strerror(errno));
}

void AudioMixdown::Fail(const std::string& what) {
  if (!error_.empty()) return;
  error_ = "audio mix '" + path_ + "': write failed (" + what + ")";
  Log::Error(error_);
}

void AudioMixdown::Finish() {
  if (finished_) return;
  // Set first, so that the destructor's call returns at once even if this one throws.
  finished_ = true;
  MixTo(FrameNow());
  voices_.clear();
  // The run ends where it ends; its sound fades out rather than stopping on a step.
  const size_t tail = std::min(pending_.size() / 2, static_cast<size_t>(kGlideFrames));
  for (size_t q = 0; q < tail; ++q) {
    const size_t frame = pending_.size() / 2 - 1 - q;
    // Counts back from the end: the last frame gets 0, the one before it 1/220, and the first of a
    // full tail 219/220.
    const float g = static_cast<float>(q) / static_cast<float>(tail);
    for (int ch = 0; ch < 2; ++ch) pending_[2 * frame + ch] = static_cast<int16_t>(std::lround(pending_[2 * frame + ch] * g));
  }
  Flush(true);
  if (file_ && std::fclose(file_) != 0) Fail(std::strerror(errno));
  file_ = nullptr;
  if (!error_.empty()) throw std::runtime_error(error_);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(mixed_) / kAudioOutputRate);
  Log::Info(std::string("audio: mixed ") + seconds + " s of sound into '" + path_ + "'");
}

}  // namespace engine
