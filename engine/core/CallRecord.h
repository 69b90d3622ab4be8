#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

/// Entries a platform stand-in keeps of the calls made to it (ads, attribution, social events,
/// vibrations, the silent sound output's plays) for tests and tools to read; a session that plays on for hours keeps the latest ones.
inline constexpr size_t kCallRecordLimit = 2048;

/// Appends entry to record; once record holds limit entries the older half goes first, so a long
/// session's record stays bounded while a short one keeps every call from the start.
template <class T>
void AppendCallRecord(std::vector<T>& record, T entry, size_t limit = kCallRecordLimit) {
  if (record.size() >= limit) record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(limit / 2));
  record.push_back(std::move(entry));
}

}  // namespace engine
