#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "runtime/BundleInfoSystem.h"

/// Class-wide helpers for modules: object pools, class lookup, parsing from string maps and small
/// vector operations. Keeps no state.
class UtilitySystem {
 public:
  /// A free (inactive) item of the pool from from_index on, or a new copy of the template under the
  /// template's parent, appended to the pool: the catalogue's pooling rule.
  template <class T>
  static T* GetAnItemFromList(T* template_item, std::vector<engine::Handle<T>>& item_list, size_t from_index) {
    return BundleInfoSystem::GetAnItemFromList(template_item, item_list, from_index);
  }
  /// The same rule for a pool of plain scene objects.
  static engine::GameObject* GetAnItemFromList(engine::GameObject* template_item,
                                               std::vector<engine::Handle<engine::GameObject>>& item_list,
                                               size_t from_index);
  /// The same lookup as StringUtility::FindType.
  static const engine::ClassInfo* FindType(const std::string& typeName, bool useFullName, bool ignoreCase);
  /// Adds a component of the class named class_name, then returns the object's first T (null if it
  /// has none); raises std::invalid_argument naming the class when no class has that name.
  template <class T>
  static T* AddAndGetComponent(const std::string& class_name, engine::GameObject* object) {
    AddComponentByName(class_name, object);
    return object->GetComponent<T>();
  }
  /// Each text parsed as a 32-bit integer, 0 where it does not parse.
  static std::vector<int32_t> GetIntArray(const std::vector<std::string>& string_array);
  /// The texts joined in order with sperator between neighbours; "" for an empty list.
  static std::string GetStringFromList(const std::vector<std::string>& string_list, const std::string& sperator);
  /// The text under data_name, or default_data when the key is missing.
  static std::string GetDataFromDictionary(const std::string& data_name, const std::map<std::string, std::string>& data,
                                           const std::string& default_data);
  /// The text overload for a literal default (which would otherwise be taken as a flag).
  static std::string GetDataFromDictionary(const std::string& data_name, const std::map<std::string, std::string>& data,
                                           const char* default_data);
  /// The value under data_name parsed as a float (culture-independent), or default_data when the key
  /// is missing; raises std::invalid_argument naming key and text when it does not parse.
  static float GetDataFromDictionary(const std::string& data_name, const std::map<std::string, std::string>& data,
                                     float default_data);
  /// The same for a 32-bit integer.
  static int32_t GetDataFromDictionary(const std::string& data_name, const std::map<std::string, std::string>& data,
                                       int32_t default_data);
  /// The same for a flag: "true" or "false" in any letter case.
  static bool GetDataFromDictionary(const std::string& data_name, const std::map<std::string, std::string>& data,
                                    bool default_data);
  /// The world position of from with the height (y) of same_y.
  static engine::Vector3 PositionWithSameY(const engine::Transform* from, const engine::Transform* same_y);
  /// The world vector from from to to with y set to 0 (not normalised).
  static engine::Vector3 DirectionWith0Y(const engine::Transform* from, const engine::Transform* to);
  /// The element nearest to from_what in world space (the first of equally near ones); null for an
  /// empty list. T is a component class (Transform included) or GameObject.
  template <class T>
  static T* GetNearestInList(const engine::Transform* from_what, const std::vector<T*>& to_what) {
    if (to_what.empty()) return nullptr;
    const engine::Vector3 from = Position(from_what, "GetNearestInList");
    T* nearest = to_what.front();
    float best = engine::Vector3::Distance(from, Position(TransformOf(nearest), "GetNearestInList"));
    for (size_t i = 1; i < to_what.size(); ++i) {
      const float d = engine::Vector3::Distance(from, Position(TransformOf(to_what[i]), "GetNearestInList"));
      if (d < best) {
        best = d;
        nearest = to_what[i];
      }
    }
    return nearest;
  }

 private:
  template <class T>
  static const engine::Transform* TransformOf(const T* item) {
    return item ? item->transform() : nullptr;
  }
  static void AddComponentByName(const std::string& class_name, engine::GameObject* object);
  static engine::Vector3 Position(const engine::Transform* t, const char* operation);
};
