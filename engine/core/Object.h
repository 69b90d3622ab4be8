#pragma once
#include <cstdint>
#include <string>

namespace engine {

/// Identity of an engine object: a slot and the generation that slot had when the object lived there.
struct ObjectId {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 never names a live object
  constexpr bool operator==(const ObjectId&) const = default;
};

/// Base of everything a weak handle can point at (scene objects and components).
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// This object's identity; stale once the object is gone.
  ObjectId id() const { return id_; }
  /// A small integer unique among living objects (slot), for logs and digests.
  uint32_t instance_id() const { return id_.slot; }

 private:
  ObjectId id_;
};

/// The slot table behind weak handles: resolving an id whose generation moved on yields null.
class ObjectRegistry {
 public:
  /// The living object with this id, or null.
  static Object* Resolve(ObjectId id);
  /// Number of living objects.
  static size_t LiveCount();
  /// Number of id slots ever made (live or free for reuse): grows only when every slot is taken.
  static size_t SlotCount();

 private:
  friend class Object;
  static ObjectId Register(Object* object);
  static void Unregister(ObjectId id);
};

}  // namespace engine
