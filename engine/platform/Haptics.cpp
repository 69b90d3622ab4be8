#include "engine/platform/Haptics.h"

#include "engine/core/CallRecord.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>

#include "engine/core/ServiceTable.h"

namespace engine {
namespace {

// The device's own motor, when there is no controller to rumble: a phone's vibration in the
// browser (strength is not the page's to choose); the desktop has none.
std::string DeviceVibration(float duration) {
#ifdef __EMSCRIPTEN__
  const int ms = static_cast<int>(std::min(duration, 60.f) * 1000.f + 0.5f);
  // Browsers refuse (and complain) until the page had a tap; a held first touch is not one yet.
  const int played = EM_ASM_INT({
    const allowed = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    return typeof navigator.vibrate === 'function' && allowed && navigator.vibrate($0) ? 1 : 0;
  }, ms);
  return played ? "device vibration" : "";
#else
  (void)duration;
  return {};
#endif
}

}  // namespace

Haptics::Haptics(bool use_device) : use_device_(use_device) {
  // When SDL fails to start, the object only records, and the destructor skips the matching quit.
  if (use_device_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) use_device_ = false;
}

Haptics::~Haptics() {
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (use_device_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Haptics* Haptics::Current() { return ServiceTable::FindCurrent<Haptics>(); }

void Haptics::PlayConstant(float amplitude, float frequency, float duration) {
  // The negated test refuses NaN as well as 0 and negative durations.
  if (!(duration > 0)) return;
  HapticRequest r{std::clamp(amplitude, 0.f, 1.f), std::clamp(frequency, 0.f, 1.f), duration, {}};
  r.delivered_to = Rumble(r.amplitude, r.frequency, r.duration);
  AppendCallRecord(requests_, std::move(r));
}

void Haptics::Vibrate() { PlayConstant(1.f, 0.5f, 0.4f); }

std::string Haptics::Rumble(float amplitude, float frequency, float duration) {
  if (!use_device_) return {};
  auto* pad = static_cast<SDL_GameController*>(controller_);
  if (pad && !SDL_GameControllerGetAttached(pad)) {
    SDL_GameControllerClose(pad);
    controller_ = pad = nullptr;
  }
  if (!pad) {
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i)
      if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    controller_ = pad;
  }
  if (!pad) return DeviceVibration(duration);
  // Sharpness moves the strength from the heavy low-frequency motor to the light high-frequency one.
  const auto low = static_cast<Uint16>(amplitude * (1.f - frequency) * 0xFFFF);
  const auto high = static_cast<Uint16>(amplitude * frequency * 0xFFFF);
  const auto ms = static_cast<Uint32>(std::min(duration, 60.f) * 1000.f + 0.5f);
  if (SDL_GameControllerRumble(pad, low, high, ms) != 0) return DeviceVibration(duration);
  const char* name = SDL_GameControllerName(pad);
  return name ? name : "game controller";
}

}  // namespace engine
