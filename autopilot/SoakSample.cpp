/*
 * Takes one snapshot of the process's memory and of the engine's counts, then formats it as a JSON
 * object. Take passes the kernel's status text to ReadRss and asks the engine and its services for
 * the rest; Json only prints fields already filled. Nothing is kept between calls, so growth shows
 * only by comparing samples.
 */
#include "autopilot/SoakSample.h"

#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sstream>

#include "engine/frame_loop/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ServiceTable.h"
#include "engine/core/World.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/platform/Haptics.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "engine/sdk_standins/AttributionSdk.h"
#include "engine/sdk_standins/SocialSdk.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"
#include "presentation/AudioSystem.h"

long SoakSample::ReadRss(const std::string& status) {
  std::istringstream in(status);
  std::string line;
  // stol skips the padding after the six-character label and stops at the unit, so "VmRSS:   5120
  // kB" gives 5120.
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

SoakSample SoakSample::Take(engine::Engine& engine, int level) {
  SoakSample s;
  s.level = level;
  // Where the file can't be opened the text stays empty, and ReadRss then gives 0.
  std::ifstream file("/proc/self/status");
  std::stringstream text;
  text << file.rdbuf();
  s.rss_kib = ReadRss(text.str());
#if defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  // Large blocks that malloc maps on their own are counted only in hblkhd, so both are summed
  // before the division to kibibytes.
  s.heap_kib = static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#endif
  s.objects = engine.world().object_count();
  s.components = engine.world().component_count();
  s.handles = engine::ObjectRegistry::LiveCount();
  s.slots = engine::ObjectRegistry::SlotCount();
  s.audio_sources = AudioSystem::instance ? AudioSystem::instance->audio_sources.size() : 0;
  s.tweens = engine.tweens().active_count();
  s.routines = engine.routines().active_count();
  // This assignment starts the sum, so it must stay ahead of the additions below; a service or
  // recorder that isn't there adds nothing.
  s.records = engine.haptics().requests().size();
  if (const auto* ads = engine.services().Find<engine::AdMediationSdk>()) s.records += ads->requests().size();
  if (const auto* attribution = engine.services().Find<engine::AttributionSdk>()) s.records += attribution->tracked().size();
  if (const auto* social = engine.services().Find<engine::SocialSdk>()) s.records += social->logged().size();
  if (const auto* sound = engine.audio().recorder()) s.records += sound->events().size();
  return s;
}

// Every value is a number, so nothing needs escaping. No newline is appended.
std::string SoakSample::Json() const {
  return "{\"level\":" + std::to_string(level) + ",\"rss_kib\":" + std::to_string(rss_kib) +
         ",\"heap_kib\":" + std::to_string(heap_kib) +
         ",\"objects\":" + std::to_string(objects) + ",\"components\":" + std::to_string(components) +
         ",\"handles\":" + std::to_string(handles) + ",\"slots\":" + std::to_string(slots) +
         ",\"audio_sources\":" + std::to_string(audio_sources) + ",\"tweens\":" + std::to_string(tweens) +
         ",\"routines\":" + std::to_string(routines) + ",\"records\":" + std::to_string(records) + "}";
}
