/*
 * Checks that level markers get their field values from a JSON template. The template names each
 * component by class, so the classes are registered first, then the text is parsed and
 * instantiated, and the children are looked up by name to compare their fields. One child leaves
 * its fields out to show the defaults, and a last step writes components back to JSON.
 */
#include <gtest/gtest.h>

#include "DockrunSDK/AiCarComponent.h"
#include "DockrunSDK/AirWallComponent.h"
#include "DockrunSDK/DockrunClasses.h"
#include "DockrunSDK/ItemComponent.h"
#include "DockrunSDK/ObstacleComponent.h"
#include "engine/core/GameObject.h"
#include "engine/json/JsonWriter.h"
#include "engine/scene/Template.h"
#include "tests/support/TestEngine.h"

namespace {

// Reflect visits only the fields, so the enclosing record has to be opened and closed around it
// for the text to be a complete JSON object.
std::string Written(engine::Component& c) {
  engine::JsonWriter w;
  w.BeginRecord();
  c.Reflect(w);
  w.EndRecord();
  return w.text();
}

// A level entity's markers are read from its template by class name, with the designer's values.
TEST(LevelMarkers, TemplatesSetEveryFieldAndDefaultsHoldOtherwise) {
  test::TestEngine engine;
  // Has to come before the template is instantiated, since the "$type" names are looked up among
  // registered classes.
  RegisterDockrunClasses();
  const auto asset = engine::TemplateAsset::Parse("markers.json", R"({
    "name": "entities",
    "children": [
      {"name": "car", "components": [{"$type": "AiCarComponent", "damage_num": 4, "bro": {"ref": "shadow"}}]},
      {"name": "shadow"},
      {"name": "wall", "components": [{"$type": "AirWallComponent", "damage_num": 2}]},
      {"name": "crate", "components": [{"$type": "ObstacleComponent", "damage_num": 3}]},
      {"name": "coin", "components": [{"$type": "ItemComponent", "gold": 25}]},
      {"name": "plain", "components": [{"$type": "ObstacleComponent"}, {"$type": "ItemComponent"}, {"$type": "AiCarComponent"}]}
    ]})");
  engine::GameObject* root = engine::Instantiate(*asset);
  // The result of Find is used without a null check, so each name passed in must be a child in the
  // template above.
  auto child = [&](const char* name) { return root->transform()->Find(name)->game_object(); };

  auto* car = child("car")->GetComponent<AiCarComponent>();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->damage_num, 4);
  // The reference is given by object name and ends up as that object's transform. The car is
  // listed before "shadow", so a reference may point forward in the template.
  EXPECT_EQ(car->bro.Get(), child("shadow")->transform());
  EXPECT_EQ(child("wall")->GetComponent<AirWallComponent>()->damage_num, 2);
  EXPECT_EQ(child("crate")->GetComponent<ObstacleComponent>()->damage_num, 3);
  EXPECT_EQ(child("coin")->GetComponent<ItemComponent>()->gold, 25);
  // The collision code asks for the family's bases.
  EXPECT_EQ(child("crate")->GetComponent<CollisibleBase>()->damage_num, 3);
  // Asking for a base class finds the derived component, so callers need not know the concrete
  // marker.
  EXPECT_NE(child("coin")->GetComponent<CollectBase>(), nullptr);

  // None of its components gives a value, so these are the class defaults: damage 1, gold 10 and
  // an empty reference.
  engine::GameObject* plain = child("plain");
  EXPECT_EQ(plain->GetComponent<ObstacleComponent>()->damage_num, 1);
  EXPECT_EQ(plain->GetComponent<ItemComponent>()->gold, 10);
  EXPECT_EQ(plain->GetComponent<AiCarComponent>()->damage_num, 1);
  EXPECT_FALSE(plain->GetComponent<AiCarComponent>()->bro);

  // Written out, the fields come back under their own names.
  EXPECT_NE(Written(*car).find("\"damage_num\":4"), std::string::npos) << Written(*car);
  EXPECT_NE(Written(*car).find("\"bro\""), std::string::npos);
  EXPECT_NE(Written(*child("coin")->GetComponent<ItemComponent>()).find("\"gold\":25"), std::string::npos);
}

}  // namespace
