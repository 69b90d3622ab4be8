#include "runtime/ListWalks.h"

#include <algorithm>

void ListWalks::Inserted(const void* list, size_t index) {
  for (Position* p : positions_) {
    if (p->list != list) continue;
    // Inserted before the entry the pass is about to call: that entry, and the end, move on by one.
    // An entry inserted exactly there is reached next (it was sorted behind the one just called).
    if (index < p->next) ++p->next;
    if (index < p->end && p->end != std::numeric_limits<size_t>::max()) ++p->end;
  }
}

void ListWalks::Removed(const void* list, size_t index) {
  for (Position* p : positions_) {
    if (p->list != list) continue;
    // Everything behind the removed entry slid down one place; so does the pass. Positions never go
    // below zero: only an entry before the next one moves the pass back.
    if (index < p->next) --p->next;
    if (index < p->end && p->end != std::numeric_limits<size_t>::max()) --p->end;
  }
}

void ListWalks::Dropped(const void* list) {
  for (Position* p : positions_)
    if (p->list == list) p->list = nullptr;
}

void ListWalks::Forget(const Position* position) {
  positions_.erase(std::find(positions_.begin(), positions_.end(), position));
}
