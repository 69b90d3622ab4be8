/*
 * Builds object trees from JSON templates, loads and unloads a scene, and clones a live tree,
 * checking fields, references, callbacks and what a failure leaves in the world. Probe is the
 * component these trees carry: its reflected fields are filled from the files, and its other
 * members record what happened at run time. Its class must be registered as "Tests.Probe" before a
 * file naming it is instantiated, which Fixture or the test itself does. Failure tests compare the
 * world's object count before and after, so a half-built tree would show up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/Callbacks.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
/// Records what it was given and when it woke.
class Probe : public Component {
 public:
  std::string label;
  int32_t count = 0;
  Handle<GameObject> other;
  Handle<Probe> sibling;
  Callbacks on_fire;
  // Not handed to the visitor in ReflectFields, so only this object's own Awake sets it; the same
  // holds for pinged, which only the Ping method sets.
  bool saw_children_at_awake = false;
  std::string pinged;

 protected:
  // The parent's fields are visited first and its result is what gets returned. A member left out
  // here is unknown to the visitor, and a template key naming it would not be read.
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override {
    const auto parents = Component::ReflectFields(v);
    DOCKRUN_FIELD(v, label);
    DOCKRUN_FIELD(v, count);
    DOCKRUN_FIELD(v, other);
    DOCKRUN_FIELD(v, sibling);
    DOCKRUN_FIELD(v, on_fire);
    // The lambda captures this, so a call acts on the very object that was visited. std::get
    // throws if the argument holds anything but an int32_t.
    v.Method("Add", [this](const MethodArg& a) { count += std::get<int32_t>(a); });
    v.Method("Ping", [this](const MethodArg&) { pinged = "pinged"; });
    return parents;
  }

  // True if the reference is already resolved or a child already exists when Awake runs; a
  // component woken before its tree was put together would record false.
  void Awake() override { saw_children_at_awake = other.Get() != nullptr || transform()->child_count() > 0; }
};

// The engine is declared first because members are initialised in order and the two references are
// taken from it. The constructor's body then registers Probe, before the test's first
// instantiation.
struct Fixture {
  test::TestEngine engine{0, test::TestDataDir()};
  AssetStore& store = engine->assets();
  SceneManager& scenes = engine->scenes();
  Fixture() { ClassRegistry::Register<Probe>("Tests.Probe"); }
};

TEST(Template, InstantiateFillsFieldsReferencesAndNestedTemplatesBeforeAwake) {
  Fixture f;
  GameObject* parent = f.engine.world().CreateGameObject("parent");
  // The offset shows that the copy hangs under its parent: crate_a is expected at world x = 11, 10
  // of which come from here.
  parent->transform()->SetPosition({10, 0, 0});
  GameObject* yard = InstantiateKey("templates/yard.json", parent->transform());
  ASSERT_NE(yard, nullptr);
  EXPECT_EQ(yard->transform()->parent(), parent->transform());
  Transform* a = yard->transform()->Find("crate_a");
  Transform* b = yard->transform()->Find("crate_b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->position(), (Vector3{11, 0, 0})) << "overrides replace the nested template's own placement";
  EXPECT_FALSE(b->game_object()->active_self());
  auto* yard_probe = yard->GetComponent<Probe>();
  EXPECT_EQ(yard_probe->label, "yard");
  EXPECT_TRUE(yard_probe->saw_children_at_awake) << "references resolve before Awake";
  EXPECT_EQ(yard_probe->other.Get(), yard->transform()->Find("gate/post")->game_object());
  EXPECT_EQ(yard_probe->sibling.Get(), a->game_object()->GetComponent<Probe>());
  // Inside a nested template, "" is that template's own root.
  auto* lid = a->Find("lid")->game_object()->GetComponent<Probe>();
  EXPECT_EQ(lid->other.Get(), a->game_object());
  EXPECT_FALSE(yard->transform()->Find("gate/post")->game_object()->GetComponent<Probe>()->enabled());
  // Two copies of one template are independent.
  EXPECT_NE(a->Find("lid"), b->Find("lid"));
}

TEST(Template, BoundCallbacksCallTheirMethodsWithTheirArgumentAndSkipGoneTargets) {
  Fixture f;
  GameObject* yard = InstantiateKey("templates/yard.json");
  auto* crate_b = yard->transform()->Find("crate_b")->game_object()->GetComponent<Probe>();
  auto* post = yard->transform()->Find("gate/post")->game_object()->GetComponent<Probe>();
  // Add is a sum, not an assignment: crate_b starts with a count of 2, as the Clone test sees on
  // an unfired yard, so 7 afterwards means the bound argument was 5.
  yard->GetComponent<Probe>()->on_fire.Invoke();
  EXPECT_EQ(crate_b->count, 7);
  EXPECT_EQ(post->pinged, "pinged");
  f.engine.world().Destroy(crate_b->game_object());
  // Destroyed objects go at the end of a frame, so without this step the second Invoke would still
  // find its target.
  f.engine->StepFrame();
  test::LogCapture log;
  yard->GetComponent<Probe>()->on_fire.Invoke();
  EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST(Template, MalformedTemplatesNameTheFileAndFieldAndLeaveNothingBehind) {
  Fixture f;
  // Each pair is a template key and a piece of the message expected for it. Paths count from zero,
  // so children[0].components[0] is the first component of the first child.
  const std::pair<const char*, const char*> cases[] = {
      {"templates/bad_field.json", "templates/bad_field.json: field 'children[0].components[0].count': 'many' is not a valid integer"},
      {"templates/bad_ref.json", "templates/bad_ref.json: field 'components[0].other': no object at path 'nowhere'"},
      {"templates/unknown_class.json", "field 'components[0].$type': unknown component class 'NoSuchThing'"},
      {"templates/loop.json", "nest deeper than 16"},
      {"templates/missing.json", "asset 'templates/missing.json' not found"},
      {"templates/bad_name.json", "templates/bad_name.json: field 'children[0].name': expected text, found an array"},
      {"templates/bad_component_ref.json",
       "templates/bad_component_ref.json: field 'components[0].sibling': a reference's \"component\" must be a class name"},
  };
  const size_t before = f.engine.world().object_count();
  for (const auto& [key, message] : cases) {
    try {
      InstantiateKey(key);
      // Records a failure without throwing, so the remaining cases still run.
      ADD_FAILURE() << key;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    // No frame has been stepped since the throw, so the objects made before the error must be gone
    // at once, not at a frame's end.
    EXPECT_EQ(f.engine.world().object_count(), before) << key;
  }
}

// Nesting is capped in depth, and a copy in the objects it makes: six files that each place the
// next ten times would make 111111 objects. The copy is refused naming the file and nothing is left.
TEST(Template, ACopyThatFansOutPastTheObjectLimitIsRefusedNamingTheFile) {
  test::TempDir data;
  std::filesystem::create_directories(data.File("templates"));
  for (int level = 1; level <= 6; ++level) {
    std::string children;
    // The sixth level gets no children, which ends the chain. Six levels stay well under the
    // nesting cap of 16, so it is the object limit that refuses the copy.
    for (int i = 0; level < 6 && i < 10; ++i)
      children += std::string(i ? ", " : "") + "{\"template\": \"templates/fan_" + std::to_string(level + 1) + ".json\"}";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the engine reads it.
    std::ofstream(data.File("templates/fan_" + std::to_string(level) + ".json"))
        << "{\"name\": \"level " << level << "\", \"children\": [" << children << "]}";
  }
  test::TestEngine engine{0, data.path()};
  const size_t before = engine.world().object_count();
  EXPECT_EQ(InstantiateKey("templates/fan_2.json")->transform()->child_count(), 10) << "a fan of 11111 is within the limit";
  // Taken with the first fan still in the world: the refused copy must remove its own objects and
  // leave these alone.
  const size_t within = engine.world().object_count();
  try {
    InstantiateKey("templates/fan_1.json");
    ADD_FAILURE() << "made";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("the copy of 'templates/fan_1.json' would make more than 50000 objects"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(engine.world().object_count(), within);
  // One root, then 10, 100, 1000 and 10000 objects below it. The fan from level 1 would be ten of
  // these and a root, 111111.
  EXPECT_EQ(within - before, 11111u);
}

// A placed template's own children and components come from its file: any written beside the
// placement are not made, and say so.
TEST(Template, AKeyNoFieldReadsIsIgnoredWithOneWarningNamingTheFileAndThePath) {
  test::TempDir data;
  std::filesystem::create_directories(data.File("templates"));
  std::ofstream(data.File("templates/typo.json")) << R"({
    "name": "root", "postion": [1, 2, 3],
    "components": [{"$type": "Tests.Probe", "label": "x", "Count": 2, "lable": "y", "enabled": true,
                    "other": {"ref": "", "note": "inside a reference: not a field"},
                    "on_fire": {"calls": [{"target": {"ref": ""}, "component": "Tests.Probe", "method": "Ping", "taget": 1}]}}],
    "children": [{"name": "kid", "components": [{"$type": "Tests.Probe", "suspention_distance": 0.3}]},
                 {"template": "templates/kid.json", "rotaton": [0, 90, 0], "children": [{"name": "not made"}]}]})";
  std::ofstream(data.File("templates/kid.json")) << R"({"name": "nested", "components": [{"$type": "Tests.Probe", "cont": 1}]})";
  test::TestEngine engine{0, data.path()};
  AssetStore store{data.path()};
  RegisterSceneKinds(store);
  ClassRegistry::Register<Probe>("Tests.Probe");
  // Capture starts before the first copy, because the second one is expected to add no warnings.
  test::LogCapture log;
  GameObject* root = InstantiateKey("templates/typo.json");
  InstantiateKey("templates/typo.json");  // a second copy says nothing new
  auto* probe = root->GetComponent<Probe>();
  EXPECT_EQ(probe->label, "x");
  EXPECT_EQ(probe->count, 2) << "a key differing only in case is read, so not unknown";
  std::vector<std::string> warnings;
  for (const auto& line : log.lines)
    if (line.level == Log::Level::Warning) warnings.push_back(line.text);
  // Sorted so that the order of reporting does not matter. Comparing the whole list also proves
  // what is absent: no repeat from the second copy, nothing for "note" inside a reference, and
  // nothing for the keys below the ignored "children".
  std::sort(warnings.begin(), warnings.end());
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "templates/kid.json: field 'components[0].cont': unknown key, ignored",
                          "templates/typo.json: field 'children[0].components[0].suspention_distance': unknown key, ignored",
                          "templates/typo.json: field 'children[1].children': unknown key, ignored",
                          "templates/typo.json: field 'children[1].rotaton': unknown key, ignored",
                          "templates/typo.json: field 'components[0].lable': unknown key, ignored",
                          "templates/typo.json: field 'components[0].on_fire.calls[0].taget': unknown key, ignored",
                          "templates/typo.json: field 'postion': unknown key, ignored",
                      }));
  EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST(SceneManager, LoadsOverFramesAndUnloadsWithACallback) {
  Fixture f;
  std::vector<std::string> timeline;
  f.engine->StepFrame();  // frame 1
  // The callback gets null when the load fails, hence the "none" branch. Requested after frame 1,
  // the scene is parsed in frame 2 and built in frame 3, where the callback also runs.
  f.scenes.LoadSceneAsync("scenes/lot.json", [&](Scene* s) {
    timeline.push_back("loaded " + (s ? s->name : std::string("none")) + " @" + std::to_string(Time::frame_count()));
  });
  f.engine->StepFrame();  // frame 2: parsed
  EXPECT_EQ(f.engine.world().FindScene("lot"), nullptr);
  f.engine->StepFrame();  // frame 3: built
  Scene* lot = f.engine.world().FindScene("lot");
  ASSERT_NE(lot, nullptr);
  EXPECT_EQ(lot->root_count(), 2);
  EXPECT_EQ(lot->roots()[0]->name, "scene_crate");
  EXPECT_EQ(timeline, std::vector<std::string>{"loaded lot @3"});
  // A handle can still be asked about its object after the destruction, which a raw pointer could
  // not.
  Handle<GameObject> crate(lot->roots()[0]);
  f.scenes.UnloadSceneAsync(lot, [&] { timeline.push_back("unloaded @" + std::to_string(Time::frame_count())); });
  f.engine->StepFrame();  // frame 4: objects destroyed at its end
  EXPECT_FALSE(crate);
  f.engine->StepFrame();  // frame 5: callback
  EXPECT_EQ(timeline.back(), "unloaded @5");
  EXPECT_EQ(f.engine.world().FindScene("lot"), nullptr);

  test::LogCapture log;
  // Starts as something other than null, so a null afterwards proves that the callback ran. The
  // old scene's address is only a marker here and is not dereferenced.
  Scene* result = lot;
  f.scenes.LoadSceneAsync("scenes/broken.json", [&](Scene* s) { result = s; });
  f.engine->StepFrames(3);
  EXPECT_EQ(result, nullptr);
  EXPECT_TRUE(log.Contains("scenes/broken.json: invalid JSON", Log::Level::Error));
}
}  // namespace

#include "engine/scene/Clone.h"

namespace {
TEST(Clone, CopiesFieldsAndRemapsReferencesIntoTheCopy) {
  Fixture f;
  GameObject* outside = f.engine.world().CreateGameObject("outside");
  GameObject* yard = InstantiateKey("templates/yard.json");
  auto* yard_probe = yard->GetComponent<Probe>();
  // Changed after instantiation, so finding 41 in the copy shows that Clone takes the live values
  // and does not build from the template again.
  yard_probe->count = 41;
  Handle<GameObject> keep(outside);
  // This reference pointed at crate_a, inside the tree; aiming it outside gives the copy one
  // reference that must not be remapped.
  yard->transform()->Find("crate_a/lid")->game_object()->GetComponent<Probe>()->other = keep;
  yard->transform()->SetLocalPosition({3, 0, 0});

  GameObject* copy = Clone(*yard);
  ASSERT_NE(copy, yard);
  auto* copy_probe = copy->GetComponent<Probe>();
  EXPECT_EQ(copy_probe->label, "yard");
  EXPECT_EQ(copy_probe->count, 41);
  EXPECT_EQ(copy->transform()->local_position(), (Vector3{3, 0, 0}));
  EXPECT_EQ(copy_probe->other.Get(), copy->transform()->Find("gate/post")->game_object()) << "remapped into the copy";
  EXPECT_EQ(copy_probe->sibling.Get(), copy->transform()->Find("crate_a")->game_object()->GetComponent<Probe>());
  // The flag is not a reflected field, so it speaks for the copy's own Awake, run once its tree
  // was in place.
  EXPECT_TRUE(copy_probe->saw_children_at_awake);
  EXPECT_EQ(copy->transform()->Find("crate_a/lid")->game_object()->GetComponent<Probe>()->other.Get(), outside)
      << "a reference outside the copied tree is kept";
  EXPECT_FALSE(copy->transform()->Find("crate_b")->game_object()->active_self());
  EXPECT_FALSE(copy->transform()->Find("gate/post")->game_object()->GetComponent<Probe>()->enabled());
  // The copy's callbacks act on the copy.
  copy_probe->on_fire.Invoke();
  EXPECT_EQ(copy->transform()->Find("crate_b")->game_object()->GetComponent<Probe>()->count, 7);
  // The original keeps its starting 2, while the copy's crate went from 2 to 7 by the same bound
  // argument of 5.
  EXPECT_EQ(yard->transform()->Find("crate_b")->game_object()->GetComponent<Probe>()->count, 2);

  // A component can be added without being registered, but Clone refuses an object that carries
  // one, and the count below checks that no partial copy stays in the world.
  struct Unregistered : Component {};
  outside->AddComponent<Unregistered>();
  const size_t before = f.engine.world().object_count();
  EXPECT_THROW(Clone(*outside), std::invalid_argument);
  EXPECT_EQ(f.engine.world().object_count(), before);
}
}  // namespace
