#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/app/Engine.h"

namespace engine {

/// One stand-in SDK per running engine, as a platform SDK is one per process. It is made on first
/// use and handed to the engine as a frame hook, so the engine's frame loop drives it and its life
/// ends with the engine's (a test's next engine gets a fresh SDK with nothing recorded).
/// T needs a constructor from Engine&, engine(), Pump() and the constants kName and kPhase.
template <class T>
class SdkHost {
 public:
  /// The SDK of the current engine, made and hooked into its frame loop on first use.
  /// Throws std::logic_error when no engine runs.
  static T& Current() {
    Engine* e = Engine::Current();
    if (!e) throw std::logic_error(std::string(T::kName) + ": no running engine to deliver events on");
    if (T* found = Find()) return *found;
    auto made = std::make_shared<T>(*e);
    e->AddHook(T::kPhase, [made] { made->Pump(); });
    slot_ = made;
    return *made;
  }
  /// The SDK of the current engine if one was made, else null; never makes one (for teardown paths).
  static T* Find() {
    std::shared_ptr<T> held = slot_.lock();
    // The hook keeps the SDK alive while its engine lives, so a live SDK of another engine is not ours.
    if (!held || &held->engine() != Engine::Current()) return nullptr;
    return held.get();
  }

 private:
  static inline std::weak_ptr<T> slot_;
};

/// A secret shown in a log line: its last four characters at most, never the whole value.
std::string MaskSecret(const std::string& secret);

/// Appends lines to a file in the persistent folder, creating folders; a failure is logged once per
/// file and play goes on (analytics files are for inspection, never a reason to stop the game).
void AppendLines(const std::string& path, const std::string& lines, bool& failure_logged);

}  // namespace engine
