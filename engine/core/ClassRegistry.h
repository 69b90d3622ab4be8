#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

/// A class that data may name: its short and namespace-qualified names and how to make one.
struct ClassInfo {
  std::string short_name;
  std::string full_name;  // namespace-qualified with dots ("Kestrel.Loader"); equals short_name at top level
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
};

/// The name-to-class registry. Classes register explicitly (static libraries drop self-registering
/// objects), in a fixed order, which is the order lookups walk.
class ClassRegistry {
 public:
  /// Registers T under a qualified name ("Kestrel.Loader" or "Wanderer"); the short name is the last part.
  template <class T>
  static void Register(std::string full_name) {
    ClassInfo info;
    const size_t dot = full_name.rfind('.');
    info.short_name = dot == std::string::npos ? full_name : full_name.substr(dot + 1);
    info.full_name = std::move(full_name);
    info.type = typeid(T);
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    Add(std::move(info));
  }
  /// Adds a class; a second registration of the same C++ type is ignored.
  static void Add(ClassInfo info);
  /// The first class matching name: with use_full_name only the qualified name counts; otherwise the
  /// short name, failing that the qualified one. Ordinal comparison, optionally ignoring case. Null if none.
  static const ClassInfo* Find(std::string_view name, bool use_full_name = false, bool ignore_case = false);
  /// The registered class of a C++ type, or null.
  static const ClassInfo* FindType(std::type_index type);
  /// Makes a component of the named class; throws std::invalid_argument naming the class when unknown.
  static std::unique_ptr<Component> Create(std::string_view name);
  static const std::vector<ClassInfo>& All();
};

}  // namespace engine
