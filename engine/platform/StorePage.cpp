#include "engine/platform/StorePage.h"

#include "engine/core/Log.h"

namespace engine {

bool StorePage::Open(const std::string& address) {
  requests_.push_back(address);
  if (address.empty()) {
    Log::Warning("store page: no address is set, nothing opened");
    return false;
  }
  if (!opener_) return false;
  if (opener_(address)) return true;
  Log::Warning("store page: the system could not open '" + address + "'");
  return false;
}

}  // namespace engine
