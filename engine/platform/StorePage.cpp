/*
 * Records a requested address before judging it, so refused and empty requests are listed too,
 * then passes a non-empty one to the opener if there is one.
 */
#include "engine/platform/StorePage.h"

#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"

namespace engine {

StorePage* StorePage::Current() { return ServiceTable::FindCurrent<StorePage>(); }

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
