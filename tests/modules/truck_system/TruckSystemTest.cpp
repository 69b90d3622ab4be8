// The truck module over the game's catalogue: loading, the current truck, destruction and smoke.
#include <gtest/gtest.h>

#include "engine/graphics/ParticleSystem.h"
#include "modules/truck_system/TruckSystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/MsgSystem.h"
#include "tests/modules/TruckCourse.h"

namespace {
// Puts a TruckSystem on top of the truck course by hand and reaches it as game code does, by
// function name through the API, so the tests cover the published names and not the C++ methods
// behind them.
struct Module : test::TruckCourse {
  TruckSystem* trucks = nullptr;
  Module() : TruckCourse("truck_van", false) {
    trucks = engine.world().CreateGameObject("truck_system")->AddComponent<TruckSystem>();
    // The component is added directly and not by a module loader, so the fixture has to make this
    // call itself before the first API call.
    trucks->OnLoaded();
  }
  Variant Call(const char* function, const ContentArray& param = nullptr) {
    return APISystem::instance->CallAPI("truck_system", function, param);
  }
  // Needs a current truck that has the named point: neither lookup is checked for null, so a call
  // with no truck loaded would crash and not return false.
  bool Active(const char* point) {
    return Current()->GetComponent<CommonInfo>()->GetPoint(point)->game_object()->active_self();
  }
  engine::GameObject* Current() { return Call("get_current_truck").As<engine::GameObject>(); }
};

TEST(TruckSystem, LoadsACatalogueTruckUnderItselfBuiltAndCurrent) {
  Module m;
  EXPECT_TRUE(m.Call("get_current_truck").is_null());
  // Emptied first, so the 2 counted below are the controllers that loading truck_semi adds,
  // whatever the course's own van had put there.
  m.system()->truck_controls.clear();
  engine::GameObject* truck = m.Call("load_truck", Content({"truck_semi"})).As<engine::GameObject>();
  ASSERT_NE(truck, nullptr);
  EXPECT_EQ(truck->name, "truck_semi");
  EXPECT_EQ(truck->transform()->parent(), m.trucks->transform());
  EXPECT_EQ(m.Current(), truck);
  EXPECT_EQ(m.system()->truck_controls.size(), 2u);
  // An unknown name, or a name of another type, leaves the current truck alone.
  BundleInfoSystem::instance->bundle_items.emplace_back(
      std::make_shared<BundleInfoItem>(BundleInfoItem{"not_a_truck", "Prefab", "trucks/truck_van.json", {}}), nullptr);
  // These two fail for different reasons. The first name has no catalogue entry. The second has
  // one, and its path is the real van's file, so it can be refused for its type "Prefab" but not
  // for a missing file.
  EXPECT_TRUE(m.Call("load_truck", Content({"no_such_truck"})).is_null());
  EXPECT_TRUE(m.Call("load_truck", Content({"not_a_truck"})).is_null());
  EXPECT_EQ(m.Current(), truck);
  // A function name the module does not know gives a null Variant and raises nothing.
  EXPECT_TRUE(m.Call("no_such_function").is_null());
}

TEST(TruckSystem, DestroyingTheTruckEmptiesItAtTheEndOfTheFrameAndTwiceIsHarmless) {
  Module m;
  m.Call("load_truck", Content({"truck_van"}));
  m.Call("delete_destory_truck");
  // Sent in the same frame as the first, before the step below, so it meets a truck whose
  // destruction has been asked for already. The call after the step covers the other case, where
  // there is no truck left.
  m.Call("delete_destory_truck");
  m.engine->StepFrame();
  EXPECT_TRUE(m.Call("get_current_truck").is_null());
  m.Call("delete_destory_truck");
  m.Call("on_play_smoke");  // no truck: nothing to do
  // The cleared controller list is what the level flow leaves; the dead entries are skipped.
  m.system()->truck_controls.clear();
  m.engine->StepFrame();
}

TEST(TruckSystem, BlackSmokeGoesOffAtTheEndOfADragAndOnWhenTheWheelIsPressed) {
  Module m;
  m.Call("load_truck", Content({"truck_van"}));
  MsgSystem::instance->SendMsg("truck_control_ui_on_drag_begin", Content({engine::Vector2{1, 2}}));
  EXPECT_TRUE(m.Active("left_chimney"));
  // The begin message left the chimney on, so the two checks after this one see a real change from
  // on to off and not a starting state.
  MsgSystem::instance->SendMsg("truck_control_ui_on_drag_finish", Content({engine::Vector2{1, 2}}));
  EXPECT_FALSE(m.Active("left_chimney"));
  EXPECT_FALSE(m.Active("right_chimney"));
  m.Call("on_play_smoke");
  EXPECT_TRUE(m.Active("right_chimney"));
  // An active object does not prove that smoke comes out, so the particle system itself is asked
  // as well.
  auto* smoke = m.Current()->GetComponent<CommonInfo>()->GetPoint("left_chimney")->game_object()->GetComponent<engine::ParticleSystem>();
  EXPECT_TRUE(smoke->is_playing());
}

TEST(TruckSystem, TheCurrentTrucksEffectsAreTheLoadedTrucks) {
  Module m;
  m.system()->truck_controls.clear();
  engine::GameObject* truck = m.Call("load_truck", Content({"truck_semi"})).As<engine::GameObject>();
  // With the list cleared before loading, entry 0 is a controller of the new truck. Without that
  // it could be one of the course's van, and the comparison would fail.
  EXPECT_EQ(m.system()->truck_controls[0]->Truck(), truck->GetComponent<CommonInfo>());
}
}  // namespace

#include "engine/graphics/MaterialAsset.h"
#include "engine/graphics/MeshRenderer.h"

namespace {
// Every skin a truck lists loads as a material by key, and putting one on the truck's skin point
// swaps material 0 of its renderers.
TEST(TruckSkins, EveryListedSkinLoadsAsAMaterialAndSwapsMaterialZero) {
  for (const char* name : {"truck_van", "truck_semi", "truck_long"}) {
    test::TruckCourse course(name, false);
    CommonInfo* info = course.info();
    int skins = 0;
    for (const auto& s : info->strings) {
      // rfind with start position 0 can match at the very beginning only, which makes it a prefix
      // test: "box_skin_01" passes by the second prefix, while "old_skin_01" would be skipped.
      if (s.string_name.rfind("skin_", 0) != 0 && s.string_name.rfind("box_skin_", 0) != 0) continue;
      auto* asset = course.services.store.Load<engine::MaterialAsset>(s.string_value);
      ASSERT_NE(asset, nullptr) << s.string_value;
      ++skins;
    }
    // Both prefixes count towards this, so one cab skin and one box skin are enough.
    EXPECT_GE(skins, 2) << name;
    engine::Transform* skin_point = info->GetPoint("van_skin");
    ASSERT_NE(skin_point, nullptr) << name;
    auto* renderer = skin_point->game_object()->GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << name;
    // Taken as a copy of the material, so the comparison below is between values and does not
    // depend on the loaded asset.
    const engine::Material second = course.services.store.Load<engine::MaterialAsset>(info->GetString("skin_02"))->material;
    renderer->SetMaterial(second);
    EXPECT_EQ(renderer->material(), second) << name;
  }
}
}  // namespace
