#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameStart.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Clone.h"
#include "engine/scene/Template.h"
#include "tests/support/TestEngine.h"

namespace {
// Every class the game can name, engine and game alike: the switch that every component inherits
// survives a copy and a template. The objects stay inactive, so no class wakes and nothing but
// reflection runs.
class RegisteredClassesTest : public testing::Test {
 protected:
  void SetUp() override { RegisterGameClasses(); }
  test::TestEngine engine;
};

TEST_F(RegisteredClassesTest, EveryRegisteredClassKeepsItsDisabledSwitchThroughACloneAndATemplate) {
  // One class of each registration list, so that none drops out of the table unseen.
  for (const char* name : {"Rigidbody", "Camera", "VirtualCamera", "SequencePlayer", "Button", "FlyEffect", "MsgSystem", "UISystem", "CameraSystem",
                           "DockrunSaveSystem", "AdsSystem", "EndPointProgressController", "Loader",
                           "CorvidDemoLoadModules", "TruckControler", "TestCourse", "TruckControlUI", "CameraControlSystem",
                           "StageSystem", "DockrunStageSystem", "LevelSystem", "EffectController"})
    EXPECT_NE(engine::ClassRegistry::Find(name), nullptr) << name;
  for (const engine::ClassInfo& info : engine::ClassRegistry::All()) {
    SCOPED_TRACE(info.full_name);
    if (info.type == typeid(engine::Transform)) continue;  // every object has one, and it has no switch

    engine::GameObject* original = engine.world().CreateGameObject("original");
    original->SetActive(false);
    engine::Component* component = original->AttachComponent(info.create());
    component->SetEnabled(false);
    engine::GameObject* copy = engine::Clone(*original);
    ASSERT_EQ(copy->components().size(), 2u);
    EXPECT_FALSE(copy->components().back()->enabled()) << "the copy is disabled like its original";

    const std::string text = R"({"name": "made", "active": false, "components": [{"$type": ")" + info.full_name +
                             R"(", "enabled": false}]})";
    const auto asset = engine::TemplateAsset::Parse("templates/disabled.json", text);
    engine::GameObject* made = engine::Instantiate(*asset);
    ASSERT_EQ(made->components().size(), 2u);
    EXPECT_FALSE(made->components().back()->enabled()) << "\"enabled\": false in a template is honoured";

    engine.world().DestroyImmediate(original);
    engine.world().DestroyImmediate(copy);
    engine.world().DestroyImmediate(made);
  }
}
}  // namespace
