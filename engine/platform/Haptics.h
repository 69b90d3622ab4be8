#pragma once
#include <string>
#include <vector>

namespace engine {

/// One vibration asked of the haptics service.
struct HapticRequest {
  /// Strength 0..1.
  float amplitude = 0;
  /// Sharpness 0..1 (0 deep rumble, 1 sharp buzz).
  float frequency = 0;
  /// Seconds.
  float duration = 0;
  /// The device that played it (a game controller's name), or "" when none did.
  std::string delivered_to;
};

/// The platform's haptics: constant patterns and the plain device vibration. On the desktop they
/// rumble the first connected game controller (through SDL); with none, or without a device, they
/// are recorded only. In the browser a phone without a controller vibrates (navigator.vibrate).
/// Every request is recorded either way. An engine service.
class Haptics {
 public:
  /// With use_device, looks for game controllers to rumble; without, only records.
  explicit Haptics(bool use_device);
  ~Haptics();
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  /// The current engine's haptics, or null.
  static Haptics* Current();

  /// Plays a constant pattern: amplitude 0..1 (strength), frequency 0..1 (sharpness), duration in
  /// seconds. Values outside the ranges are clamped; a duration of 0 or less plays nothing.
  void PlayConstant(float amplitude, float frequency, float duration);
  /// The device's plain vibration: full strength, medium sharpness, 0.4 s.
  void Vibrate();
  /// The requests so far, in order (the latest ones in a long session: see AppendCallRecord).
  const std::vector<HapticRequest>& requests() const { return requests_; }

 private:
  std::string Rumble(float amplitude, float frequency, float duration);
  bool use_device_ = false;
  void* controller_ = nullptr;  // SDL_GameController, opened on first use
  std::vector<HapticRequest> requests_;
};

}  // namespace engine
