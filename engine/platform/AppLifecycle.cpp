/*
 * Keeps a list of callbacks keyed by id and passes each change of the paused flag to them; a
 * report that repeats the current state ends before any callback runs.
 */
#include "engine/platform/AppLifecycle.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"

namespace engine {

AppLifecycle* AppLifecycle::Current() { return ServiceTable::FindCurrent<AppLifecycle>(); }

int AppLifecycle::AddListener(Listener listener) {
  listeners_.push_back({next_id_, std::move(listener)});
  return next_id_++;
}

void AppLifecycle::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; }),
                   listeners_.end());
}

void AppLifecycle::SetPaused(bool paused) {
  if (paused == paused_) return;
  // Stored before the callbacks run, so paused() already gives the new state inside them and a
  // nested call with the same value returns at once.
  paused_ = paused;
  Log::Info(paused ? "app paused" : "app resumed");
  // A copy: a listener may add or remove listeners.
  const std::vector<Entry> listeners = listeners_;
  // Walking the copy means a listener removed during this round is still called, and one added
  // waits for the next change.
  for (const Entry& e : listeners) {
    try {
      e.listener(paused);
    } catch (const std::exception& error) {
      Log::Error(std::string("app pause listener raised: ") + error.what());
    }
  }
}

}  // namespace engine
