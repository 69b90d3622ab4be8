/*
 * Keeps a process-wide list of component classes and finds or creates them by name or C++ type.
 * Every lookup is a linear walk in registration order, so the first match wins. Nothing here locks
 * the list.
 */
#include "engine/core/ClassRegistry.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/Component.h"

namespace engine {
namespace {
// Built on first use, so registering during static initialisation works. Find and FindType return
// pointers into this vector, and a later Add that makes it grow invalidates them.
std::vector<ClassInfo>& Classes() {
  static std::vector<ClassInfo> classes;
  return classes;
}
bool Equal(std::string_view a, std::string_view b, bool ignore_case) {
  if (a.size() != b.size()) return false;
  if (!ignore_case) return a == b;
  // The casts matter because std::tolower is undefined for negative char values.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

void ClassRegistry::Add(ClassInfo info) {
  // The first registration of a type stays, even if the second brings another name.
  if (FindType(info.type)) return;
  Classes().push_back(std::move(info));
}

const ClassInfo* ClassRegistry::Find(std::string_view name, bool use_full_name, bool ignore_case) {
  if (name.empty()) return nullptr;
  // Both names of one class are tried before the next class, so an earlier class matching by full
  // name beats a later one matching by short name.
  for (const ClassInfo& c : Classes()) {
    if (use_full_name) {
      if (Equal(c.full_name, name, ignore_case)) return &c;
    } else if (Equal(c.short_name, name, ignore_case) || Equal(c.full_name, name, ignore_case)) {
      return &c;
    }
  }
  return nullptr;
}

const ClassInfo* ClassRegistry::FindType(std::type_index type) {
  for (const ClassInfo& c : Classes())
    if (c.type == type) return &c;
  return nullptr;
}

std::unique_ptr<Component> ClassRegistry::Create(std::string_view name) {
  const ClassInfo* info = Find(name);
  if (!info) throw std::invalid_argument("unknown component class '" + std::string(name) + "'");
  return info->create();
}

const std::vector<ClassInfo>& ClassRegistry::All() { return Classes(); }

}  // namespace engine
