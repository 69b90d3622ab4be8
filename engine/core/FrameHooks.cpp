#include "engine/core/FrameHooks.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

struct HookToken::Table {
  struct Entry {
    int order;
    uint64_t id;  // also the registration sequence: ties run in the order added
    std::shared_ptr<const FrameHooks::Hook> hook;  // shared: a running hook survives its own removal
  };
  static constexpr size_t kPhases = 5;
  std::vector<Entry> phases[kPhases];  // each sorted by (order, id)
  uint64_t next_id = 1;
  uint64_t changes = 0;  // bumped by every add and removal, so a running pass can find its place again

  static bool Before(const Entry& a, int order, uint64_t id) { return a.order < order || (a.order == order && a.id < id); }

  void Remove(uint64_t id) {
    for (auto& list : phases) {
      auto it = std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
      if (it != list.end()) {
        list.erase(it);
        ++changes;
        return;
      }
    }
  }
};

HookToken::HookToken(HookToken&& other) noexcept : table_(std::move(other.table_)), id_(other.id_) { other.id_ = 0; }

HookToken& HookToken::operator=(HookToken&& other) noexcept {
  if (this != &other) {
    Reset();
    table_ = std::move(other.table_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void HookToken::Reset() {
  if (id_ == 0) return;
  if (std::shared_ptr<Table> t = table_.lock()) t->Remove(id_);
  table_.reset();
  id_ = 0;
}

FrameHooks::FrameHooks() : table_(std::make_shared<HookToken::Table>()) {}
FrameHooks::~FrameHooks() = default;

HookToken FrameHooks::Add(FramePhase phase, int order, Hook hook) {
  auto& list = table_->phases[static_cast<size_t>(phase)];
  const uint64_t id = table_->next_id++;
  // Ids grow, so the new entry goes after every entry of its order.
  auto at = std::find_if(list.begin(), list.end(), [order](const HookToken::Table::Entry& e) { return e.order > order; });
  list.insert(at, {order, id, std::make_shared<const Hook>(std::move(hook))});
  ++table_->changes;
  return HookToken(table_, id);
}

void FrameHooks::Run(FramePhase phase) {
  // The table is held so that a hook destroying this FrameHooks cannot pull it from under the loop.
  const std::shared_ptr<HookToken::Table> table = table_;
  auto& list = table->phases[static_cast<size_t>(phase)];
  for (size_t i = 0; i < list.size();) {
    const int order = list[i].order;
    const uint64_t id = list[i].id;
    const std::shared_ptr<const Hook> hook = list[i].hook;
    const uint64_t changes = table->changes;
    try {
      (*hook)();
    } catch (const std::exception& e) {
      Log::Error(std::string("engine service step raised: ") + e.what());
    }
    if (table->changes == changes) {
      ++i;
    } else {
      // Hooks came or went: go on with the first one behind the hook that just ran.
      i = std::find_if(list.begin(), list.end(),
                       [&](const HookToken::Table::Entry& e) { return !HookToken::Table::Before(e, order, id) && e.id != id; }) -
          list.begin();
    }
  }
}

size_t FrameHooks::count(FramePhase phase) const { return table_->phases[static_cast<size_t>(phase)].size(); }

}  // namespace engine
