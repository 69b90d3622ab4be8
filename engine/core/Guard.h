#pragma once
#include <exception>
#include <string>

#include "engine/core/Component.h"

namespace engine {

/// Logs an error raised by a callback the engine made on a component, naming the step, the class
/// and the object's path, so one failing callback never stops the frame.
void LogCallbackError(const Component* c, const char* step, const char* what);

/// Runs a callback of c at one of the engine's boundaries (a component step, an event), catching
/// and logging whatever it raises.
template <class F>
void GuardCall(const Component* c, const char* step, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    LogCallbackError(c, step, e.what());
  } catch (...) {
    LogCallbackError(c, step, nullptr);
  }
}

}  // namespace engine
