#pragma once
#include <stdexcept>
#include <string>

#include "engine/core/ServiceTable.h"

namespace engine {

/// The stand-in SDK T of the current engine, as a platform SDK is one per process: the engine builds
/// one of each with its other services, so a test's next engine gets a fresh SDK with nothing
/// recorded. Throws std::logic_error naming T::kName when no engine runs.
template <class T>
T& CurrentSdk() {
  if (T* sdk = ServiceTable::FindCurrent<T>()) return *sdk;
  throw std::logic_error(std::string(T::kName) + ": no running engine to deliver events on");
}

/// A secret shown in a log line: its last four characters at most, never the whole value.
std::string MaskSecret(const std::string& secret);

/// Appends lines to a file in the persistent folder, creating folders, never through a link, a FIFO
/// or a device (Files::Append); a failure is logged once per file and play goes on (analytics files
/// are for inspection, never a reason to stop the game).
void AppendLines(const std::string& path, const std::string& lines, bool& failure_logged);

}  // namespace engine
