/*
 * Registers component types under qualified names and looks them up by short name, full name and
 * either letter case, then creates one by name. Registration order matters here, because two types
 * share the short name "Wheel" and the first one registered answers to it.
 */
#include <gtest/gtest.h>

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
struct Wheel : Component {};
struct OtherWheel : Component {};
struct Loader : Component {};

TEST(ClassRegistry, FindsByShortThenQualifiedNameFirstMatchWinning) {
  ClassRegistry::Register<Wheel>("Physics.Wheel");
  ClassRegistry::Register<OtherWheel>("Toys.Wheel");  // shares the short name
  ClassRegistry::Register<Loader>("Kestrel.Loader");
  // This second name for Wheel is dropped, so the table below expects "Again.Wheel" to find
  // nothing.
  ClassRegistry::Register<Wheel>("Again.Wheel");  // a type registers once
  struct Case {
    const char* name;
    bool full, ignore_case;
    // Null means that no class may be found. Pointers are fine here, since type_info objects live
    // as long as the program.
    const std::type_info* want;
  } cases[] = {
      {"Wheel", false, false, &typeid(Wheel)},
      {"Toys.Wheel", false, false, &typeid(OtherWheel)},
      {"Toys.Wheel", true, false, &typeid(OtherWheel)},
      {"Wheel", true, false, nullptr},
      {"kestrel.loader", false, false, nullptr},
      {"kestrel.loader", true, true, &typeid(Loader)},
      {"LOADER", false, true, &typeid(Loader)},
      {"", false, true, nullptr},
      {"Again.Wheel", false, false, nullptr},
  };
  for (const auto& c : cases) {
    const ClassInfo* found = ClassRegistry::Find(c.name, c.full, c.ignore_case);
    if (!c.want) {
      EXPECT_EQ(found, nullptr) << c.name;
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_EQ(found->type, std::type_index(*c.want)) << c.name;
    }
  }
  EXPECT_THROW(ClassRegistry::Create("NoSuchClass"), std::invalid_argument);
  auto made = ClassRegistry::Create("Kestrel.Loader");
  EXPECT_NE(dynamic_cast<Loader*>(made.get()), nullptr);
  EXPECT_EQ(made->TypeName(), "Loader") << "a registered class is named by its short name";
}
}  // namespace
