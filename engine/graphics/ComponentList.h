#pragma once
#include <algorithm>
#include <vector>

namespace engine {

/// The enabled instances of one component class, in the order they were enabled, so that the
/// renderer and the camera rig find them without walking the scene. Members join in OnEnable and
/// leave in OnDisable and in their destructor.
template <class T>
class ComponentList {
 public:
  static void Add(T* c) {
    if (std::find(items().begin(), items().end(), c) == items().end()) items().push_back(c);
  }
  static void Remove(T* c) {
    auto& v = items();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
  }
  /// Enabled instances on active objects, in enabling order.
  static const std::vector<T*>& All() { return items(); }

 private:
  static std::vector<T*>& items() {
    static std::vector<T*> list;
    return list;
  }
};

}  // namespace engine
