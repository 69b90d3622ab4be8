#include "engine/core/ServiceTable.h"

namespace engine {

ServiceTable::~ServiceTable() {
  while (!owned_.empty()) {
    // The slot is cleared only after the service is gone: its teardown may still look itself up.
    const size_t id = owned_.back().id;
    owned_.back().holder.reset();
    slots_[id] = nullptr;
    owned_.pop_back();
  }
}

}  // namespace engine
