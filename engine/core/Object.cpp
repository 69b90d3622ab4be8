/*
 * Gives each Object a slot and generation when it is constructed and takes them back when it is
 * destroyed, through one process-wide table. Resolve compares the generation in an id with the
 * slot's current one, so an id outlives its object harmlessly even after the slot is reused.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero id is always empty
  std::vector<uint32_t> free_slots;  // reused last-freed first: deterministic
  size_t live = 0;
};
Table& GetTable() {
  static Table table;
  return table;
}
}  // namespace

Object::Object() : id_(ObjectRegistry::Register(this)) {}
Object::~Object() { ObjectRegistry::Unregister(id_); }

Object* ObjectRegistry::Resolve(ObjectId id) {
  Table& t = GetTable();
  if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.slot];
  return s.generation == id.generation ? s.object : nullptr;
}

size_t ObjectRegistry::LiveCount() { return GetTable().live; }
size_t ObjectRegistry::SlotCount() { return GetTable().slots.size() - 1; }

ObjectId ObjectRegistry::Register(Object* object) {
  Table& t = GetTable();
  uint32_t slot;
  if (!t.free_slots.empty()) {
    slot = t.free_slots.back();
    t.free_slots.pop_back();
  } else {
    slot = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[slot].object = object;
  ++t.live;
  // Built from the index, since push_back may have moved the slots.
  return ObjectId{slot, t.slots[slot].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
  Table& t = GetTable();
  Slot& s = t.slots[id.slot];
  s.object = nullptr;
  // Ageing the slot makes old ids fail: after {5, 1} is freed, the next object there gets {5, 2}.
  // On wraparound 0 is skipped, as it never names a live object.
  if (++s.generation == 0) s.generation = 1;
  t.free_slots.push_back(id.slot);
  --t.live;
}

}  // namespace engine
