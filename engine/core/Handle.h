#pragma once
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

/// Weak, generation-checked reference: reads as null once its object has been destroyed.
template <class T>
class Handle {
 public:
  using element_type = T;
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Handle(const Handle<U>& other) : Handle(other.Get()) {}

  /// The object, or null when it is gone or was never set.
  T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// Identity comparison; two empty handles are equal even if they once named different objects.
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  /// The raw identity (stale ids stay distinct from live ones).
  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

}  // namespace engine
