#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A set of root objects loaded together; its name is its key's file stem.
class Scene {
 public:
  explicit Scene(std::string name_, std::string key_ = {}) : name(std::move(name_)), key(std::move(key_)) {}

  std::string name;
  std::string key;
  /// True once every object of the scene exists.
  bool is_loaded = true;

  /// Root objects in order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  /// Number of root objects.
  int root_count() const { return static_cast<int>(roots_.size()); }

 private:
  friend class World;
  friend class Transform;
  std::vector<GameObject*> roots_;
};

}  // namespace engine
