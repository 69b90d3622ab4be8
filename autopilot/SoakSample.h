#pragma once
#include <cstddef>
#include <string>

namespace engine {
class Engine;
}

/// What a long run measures of the game at one moment, to show that nothing piles up from level to
/// level: the process's resident memory and the engine's counts of what it keeps alive.
struct SoakSample {
  int level = 0;
  /// Resident memory in kibibytes (VmRSS of /proc/self/status; 0 where there is none).
  long rss_kib = 0;
  /// Heap in use in kibibytes (the C library's count of allocated bytes; 0 where it keeps none): flat
  /// beside a growing rss_kib means the heap is fragmenting, not filling.
  long heap_kib = 0;
  size_t objects = 0;     ///< game objects in the world
  size_t components = 0;  ///< live components
  size_t handles = 0;     ///< live objects behind handles
  size_t slots = 0;       ///< handle slots ever made
  size_t audio_sources = 0;
  size_t tweens = 0;
  size_t routines = 0;
  /// Calls the platform stand-ins keep a record of (ads, attribution, social events, vibrations,
  /// sounds played headless).
  size_t records = 0;

  /// The counts now, for the level in play.
  static SoakSample Take(engine::Engine& engine, int level);
  /// Resident memory in kibibytes read from a /proc status text (0 without a VmRSS line).
  static long ReadRss(const std::string& status);
  /// One JSON line: {"level":50,"rss_kib":...}.
  std::string Json() const;
};
