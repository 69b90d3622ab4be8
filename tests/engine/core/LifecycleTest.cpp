/*
 * Builds small object trees in a World, steps a test engine, and compares the lifecycle calls the
 * components received with the exact sequence expected. Recorder appends its steps to g_calls, and
 * cases push their own markers into the same list, so a case can show what happened before a call
 * returned and what waited for a frame. The table at the top covers call order, where a case is a
 * set-up function, a frame count and the full expected list. The single tests after it cover
 * errors, handles, slot reuse, lookups, activity and scenes. As g_calls is shared, a test that
 * reads it clears it first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
// Holds Recorder entries such as "a:Awake" next to plain markers such as "added". One common list
// is what makes the order between a direct call and the steps it triggers comparable.
std::vector<std::string> g_calls;
std::string g_next_label;  // Awake runs inside AddComponent, so the label has to be there first

/// Records each step it gets as "name:Step"; hooks let a case act inside a step.
class Recorder : public Component {
 public:
  // A moved-from string has an unspecified value, so the explicit clear is what guarantees that a
  // label names one Recorder and does not leak into the next.
  Recorder() : label(std::move(g_next_label)) { g_next_label.clear(); }
  std::string label;
  // A hook runs after its step has been logged, so whatever it triggers shows up behind that
  // step's own entry, as "late:Awake" does behind "a:Update".
  std::function<void(Recorder&)> on_awake, on_update, on_enable;
  // Takes effect after the log entry and the hook, so an Update that raises still counts as an
  // Update in g_calls.
  bool throw_in_update = false;

 protected:
  void Awake() override {
    Log("Awake");
    if (on_awake) on_awake(*this);
  }
  void OnEnable() override {
    Log("OnEnable");
    if (on_enable) on_enable(*this);
  }
  void Start() override { Log("Start"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void Update() override {
    Log("Update");
    if (on_update) on_update(*this);
    if (throw_in_update) throw std::runtime_error("boom");
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  // Without a label the entry takes the object's name. A second Recorder on object "a" would then
  // be indistinguishable from the first, hence the label "late" in the case that needs two.
  void Log(const char* step) { g_calls.push_back((label.empty() ? name() : label) + ":" + step); }
};

// Puts the label in place before AddComponent, because by the time that call returns Awake and
// OnEnable may already have been logged.
Recorder* AddRecorder(GameObject* g, std::string label = {}) {
  g_next_label = std::move(label);
  return g->AddComponent<Recorder>();
}

// One row of the table. The expected list must be complete, since it is compared as a whole; with
// frames at 0 it holds just what the set-up itself caused.
struct Case {
  const char* title;
  std::function<void(World&)> setup;  // runs before the first frame
  int frames;
  std::vector<std::string> expected;
};

class LifecycleTable : public testing::TestWithParam<Case> {};

// g_calls is cleared after the engine is up and before the set-up, so start-up leaves no entries.
// The comparison comes before the engine goes out of scope, so steps run by its tear-down cannot
// disturb it.
TEST_P(LifecycleTable, StepsRunInOrder) {
  test::TestEngine engine;
  g_calls.clear();
  GetParam().setup(engine.world());
  engine->StepFrames(GetParam().frames);
  EXPECT_EQ(g_calls, GetParam().expected) << GetParam().title;
}

// At 1/60 s a frame the first frame owes no 0.02 s step; the second owes one.
INSTANTIATE_TEST_SUITE_P(
    Engine, LifecycleTable,
    testing::Values(
        Case{"awake and enable inside AddComponent, start before the first step",
             [](World& w) {
               AddRecorder(w.CreateGameObject("a"));
               // The marker lands behind "a:OnEnable" and ahead of "a:Start": the first two steps
               // ran before AddComponent returned, while Start was left to the frame.
               g_calls.push_back("added");
             },
             2,
             {"a:Awake", "a:OnEnable", "added", "a:Start", "a:Update", "a:LateUpdate", "a:FixedUpdate", "a:Update",
              "a:LateUpdate"}},
        Case{"creation order across objects",
             [](World& w) {
               GameObject* a = w.CreateGameObject("a");
               GameObject* b = w.CreateGameObject("b");
               // The components are added in the opposite order to their objects, and the expected
               // list follows the components: b comes first. It also fixes that Start is paired
               // with a component's own first Update (b:Start, b:Update, a:Start) and that
               // LateUpdate is a separate pass over both.
               AddRecorder(b);
               AddRecorder(a);
             },
             1,
             {"b:Awake", "b:OnEnable", "a:Awake", "a:OnEnable", "b:Start", "b:Update", "a:Start", "a:Update",
              "b:LateUpdate", "a:LateUpdate"}},
        Case{"an inactive object wakes on activation only",
             [](World& w) {
               GameObject* a = w.CreateGameObject("a");
               a->SetActive(false);
               AddRecorder(a);
               g_calls.push_back("activating");
               // The first activation brings Awake and OnEnable. The off and on after it add
               // OnDisable and OnEnable but no second Awake, and Start still comes once, in the
               // frame.
               a->SetActive(true);
               a->SetActive(false);
               a->SetActive(true);
             },
             1,
             {"activating", "a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable", "a:Start", "a:Update",
              "a:LateUpdate"}},
        Case{"a child under an inactive parent, then the parent activates",
             [](World& w) {
               GameObject* p = w.CreateGameObject("p");
               p->SetActive(false);
               GameObject* c = w.CreateGameObject("c", p->transform());
               // The child's component is added before the parent's, yet p wakes first, so the
               // order on activation comes from the hierarchy and not from the order of adding.
               // The child is active itself and waits just for its parent.
               AddRecorder(c);
               AddRecorder(p);
               p->SetActive(true);
             },
             0,
             {"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"}},
        Case{"a disabled component gets no steps and no Start",
             [](World& w) {
               GameObject* a = w.CreateGameObject("a");
               Recorder* r = AddRecorder(a);
               // Disabling is reported at once, inside the set-up. Two frames follow, so that
               // neither a late Start nor the fixed step of the second frame could go unnoticed.
               r->SetEnabled(false);
             },
             2,
             {"a:Awake", "a:OnEnable", "a:OnDisable"}},
        Case{"destroyed during Update: steps finish this frame, then disable and destroy",
             [](World& w) {
               GameObject* a = w.CreateGameObject("a");
               // b gets its component first, so it has had its Update when a asks to be destroyed.
               // In the second frame b steps alone, which shows that a's removal does not upset
               // the others.
               AddRecorder(w.CreateGameObject("b"));
               Recorder* r = AddRecorder(a);
               r->on_update = [&w](Recorder& self) {
                 w.Destroy(self.game_object());
                 // Clearing the hook destroys the lambda along with its captured reference, so
                 // this has to stay the last statement in the body.
                 self.on_update = nullptr;
               };
             },
             2,
             {"b:Awake", "b:OnEnable", "a:Awake", "a:OnEnable", "b:Start", "b:Update", "a:Start", "a:Update",
              "b:LateUpdate", "a:LateUpdate", "a:OnDisable", "a:OnDestroy", "b:FixedUpdate", "b:Update",
              "b:LateUpdate"}},
        Case{"a component added during another's Update waits for the next pass",
             [](World& w) {
               GameObject* a = w.CreateGameObject("a");
               Recorder* r = AddRecorder(a);
               r->on_update = [](Recorder& self) {
                 // Awake and OnEnable of the new component run inside this call, in the middle of
                 // a's Update. The Update pass under way skips it, so its first step is
                 // LateUpdate, with Start directly before that.
                 AddRecorder(self.game_object(), "late");
                 // a is updated again in the second frame; without this reset the hook would add
                 // another "late" component there.
                 self.on_update = nullptr;
               };
             },
             2,
             {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "late:Awake", "late:OnEnable", "a:LateUpdate",
              "late:Start", "late:LateUpdate", "a:FixedUpdate", "late:FixedUpdate", "a:Update", "late:Update",
              "a:LateUpdate", "late:LateUpdate"}},
        Case{"created and destroyed in the same frame before any step",
             [](World& w) {
               GameObject* a = w.CreateGameObject("a");
               AddRecorder(a);
               // Destroy marks the object and leaves the removal to the end of the frame. So the
               // first frame still gives it Start, Update and LateUpdate before OnDisable and
               // OnDestroy.
               w.Destroy(a);
             },
             1,
             {"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}},
        Case{"deactivated while its parent's children are walked",
             [](World& w) {
               GameObject* p = w.CreateGameObject("p");
               GameObject* c1 = w.CreateGameObject("c1", p->transform());
               GameObject* c2 = w.CreateGameObject("c2", p->transform());
               // c2 gets its component before c1, so c2 has been updated by the time c1's hook
               // switches it off. OnDisable follows immediately, within the Update pass, and c2 is
               // left out of the LateUpdate pass of the same frame.
               AddRecorder(c2);
               Recorder* r = AddRecorder(c1);
               r->on_update = [c2](Recorder& self) {
                 c2->SetActive(false);
                 self.on_update = nullptr;
               };
             },
             1,
             {"c2:Awake", "c2:OnEnable", "c1:Awake", "c1:OnEnable", "c2:Start", "c2:Update", "c1:Start", "c1:Update",
              "c2:OnDisable", "c1:LateUpdate"}},
        Case{"a creation batch wakes components after the whole tree exists, parents first",
             [](World& w) {
               // Outside a batch, Awake would run inside AddComponent, before the child exists and
               // before on_awake is assigned below. The batch holds it back until
               // EndCreationBatch, which is what allows the hook to be set afterwards.
               w.BeginCreationBatch();
               GameObject* p = w.CreateGameObject("p");
               Recorder* pr = AddRecorder(p);
               GameObject* c = w.CreateGameObject("c", p->transform());
               AddRecorder(c);
               pr->on_awake = [](Recorder& self) {
                 // The search in children starts with the object itself, so p finds its own
                 // Recorder and not c's.
                 g_calls.push_back(self.game_object()->GetComponentInChildren<Recorder>() == &self ? "sees self" : "?");
                 g_calls.push_back(self.transform()->Find("c") ? "sees child" : "no child");
               };
               g_calls.push_back("batch closing");
               w.EndCreationBatch();
             },
             0,
             {"batch closing", "p:Awake", "sees self", "sees child", "p:OnEnable", "c:Awake", "c:OnEnable"}}),
    [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// A step that raises costs the component neither its later steps nor the next frames, and other
// objects are unaffected. Three frames therefore give three errors, three LateUpdates of bad and
// three Updates of good.
TEST(Lifecycle, ErrorInAStepIsLoggedWithItsPlaceAndTheFrameGoesOn) {
  test::TestEngine engine;
  test::LogCapture log;
  g_calls.clear();
  GameObject* parent = engine.world().CreateGameObject("lot");
  Recorder* bad = AddRecorder(engine.world().CreateGameObject("bad", parent->transform()));
  bad->throw_in_update = true;
  AddRecorder(engine.world().CreateGameObject("good"));
  // Drops the Awake and OnEnable entries of the set-up, leaving just the steps of the three
  // frames.
  g_calls.clear();
  engine->StepFrames(3);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "good:Update"), 3);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "bad:LateUpdate"), 3);
  ASSERT_EQ(log.ErrorCount(), 3u);
  EXPECT_TRUE(log.Contains("Update of ", Log::Level::Error));
  // The place is given as the path from the root object, "lot/bad", so objects of equal name under
  // different parents can be told apart in the log.
  EXPECT_TRUE(log.Contains("on 'lot/bad' raised: boom", Log::Level::Error));
}

TEST(Lifecycle, DestroyedThingsReadEmptyThroughEveryHandle) {
  test::TestEngine engine;
  World& w = engine.world();
  GameObject* root = w.CreateGameObject("root");
  GameObject* child = w.CreateGameObject("child", root->transform());
  Recorder* comp = AddRecorder(child);
  // The same component is held through its base and its own class, and the Transform has a handle
  // as well, so that emptiness is checked for each kind of thing the one Destroy takes down.
  Handle<GameObject> h_root(root), h_child(child);
  Handle<Component> h_comp(comp);
  Handle<Recorder> h_rec(comp);
  Handle<Transform> h_tr(child->transform());
  w.Destroy(root);
  EXPECT_TRUE(h_child) << "destruction waits for the end of the frame";
  // Reading through the raw pointer is possible because the object lives until the frame ends.
  // Destroying the root has marked the child too.
  EXPECT_TRUE(child->destroying());
  // From here on root, child and comp point at destroyed objects; the checks below go through the
  // handles.
  engine->StepFrame();
  EXPECT_FALSE(h_root);
  EXPECT_FALSE(h_child);
  EXPECT_FALSE(h_comp);
  EXPECT_FALSE(h_rec);
  EXPECT_FALSE(h_tr);
  // A new object may reuse the slot; the old handle must still read empty.
  GameObject* fresh = w.CreateGameObject("fresh");
  EXPECT_FALSE(h_root);
  EXPECT_EQ(Handle<GameObject>(fresh).Get(), fresh);
  // Just the fresh object is counted, so the child went together with its root.
  EXPECT_EQ(w.object_count(), 1u);
}

TEST(Lifecycle, HandleSlotsOfDestroyedThingsAreReusedNotAdded) {
  test::TestEngine engine;
  World& w = engine.world();
  // The baseline is taken with the engine already running, so things it registered for itself do
  // not count as leaked.
  const size_t live = ObjectRegistry::LiveCount();
  size_t first_round_slots = 0;
  for (int round = 0; round < 3; ++round) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 20; ++i) {
      made.push_back(w.CreateGameObject("o" + std::to_string(i)));
      AddRecorder(made.back());
    }
    // Made again, the same things fit in the slots the first round freed.
    if (round == 0) first_round_slots = ObjectRegistry::SlotCount();
    // Trivially true in round 0, which sets the figure while its 20 objects are alive. Rounds 1
    // and 2 make the same set again and would exceed it if freed slots were not taken up.
    EXPECT_EQ(ObjectRegistry::SlotCount(), first_round_slots) << "round " << round;
    for (GameObject* g : made) w.Destroy(g);
    engine->StepFrame();
    EXPECT_EQ(ObjectRegistry::LiveCount(), live) << "round " << round;
  }
}

TEST(Lifecycle, DestroyingOneComponentLeavesTheObject) {
  test::TestEngine engine;
  g_calls.clear();
  GameObject* a = engine.world().CreateGameObject("a");
  Recorder* r = AddRecorder(a);
  Handle<Recorder> h(r);
  // Like objects, a component is removed when the frame ends, so the step below is needed before
  // the handle reads empty.
  engine.world().Destroy(r);
  engine->StepFrame();
  EXPECT_FALSE(h);
  EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(g_calls.back(), "a:OnDestroy");
  test::LogCapture log;
  // The request is refused on the spot with an error line, so no frame is stepped before the
  // check.
  engine.world().Destroy(a->transform());
  EXPECT_TRUE(log.Contains("cannot destroy the Transform", Log::Level::Error));
}

// The tree is root > mid > leaf, with a Base on root, nothing on mid and a Derived on leaf. mid,
// having none of its own, shows in which direction a search goes: down it meets d, up it meets b.
TEST(Lifecycle, ComponentLookupByClassIncludingBaseAndHierarchy) {
  struct Base : Component {};
  struct Derived : Base {};
  test::TestEngine engine;
  World& w = engine.world();
  GameObject* root = w.CreateGameObject("root");
  GameObject* mid = w.CreateGameObject("mid", root->transform());
  GameObject* leaf = w.CreateGameObject("leaf", mid->transform());
  auto* d = leaf->AddComponent<Derived>();
  auto* b = root->AddComponent<Base>();
  EXPECT_EQ(leaf->GetComponent<Base>(), d);
  EXPECT_EQ(mid->GetComponentInChildren<Base>(), d);
  EXPECT_EQ(root->GetComponentInChildren<Base>(), b);
  // The upward search, too, begins with the object itself.
  EXPECT_EQ(leaf->GetComponentInParent<Derived>(), d);
  EXPECT_EQ(mid->GetComponentInParent<Base>(), b);
  EXPECT_EQ(root->GetComponentsInChildren<Base>().size(), 2u);
  // leaf stays inactive for the rest of the test. Component searches in children then skip it
  // unless asked to include inactive objects, while Find and FindDescendant still reach it.
  leaf->SetActive(false);
  EXPECT_EQ(mid->GetComponentInChildren<Base>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Base>(true), d);
  EXPECT_EQ(root->transform()->Find("mid/leaf"), leaf->transform());
  EXPECT_EQ(root->transform()->Find("mid/nothing"), nullptr);
  // By name at any depth: the first in depth-first child order, not the shallowest.
  GameObject* later = w.CreateGameObject("leaf", root->transform());
  EXPECT_EQ(root->transform()->FindDescendant("leaf"), leaf->transform());
  EXPECT_EQ(mid->transform()->FindDescendant("leaf"), leaf->transform());
  EXPECT_EQ(leaf->transform()->FindDescendant("leaf"), nullptr) << "descendants only";
  EXPECT_EQ(root->transform()->FindDescendant("nothing"), nullptr);
  // Takes effect without a frame, so the child list read next has already closed up, and an index
  // past its end gives null.
  w.DestroyImmediate(later);
  EXPECT_EQ(root->transform()->GetChild(0), mid->transform());
  EXPECT_EQ(root->transform()->GetChild(1), nullptr);
  EXPECT_EQ(w.FindGameObject("mid"), mid);
  EXPECT_EQ(w.FindGameObject("leaf"), nullptr) << "inactive objects are not found by name";
  // A remembered look-up answers as a fresh one: the first of the class on the object asked, found
  // again once the remembered one is gone or when another object is asked.
  Handle<Base> last;
  // Looks at mid alone; the Base further down on leaf does not count.
  EXPECT_EQ(mid->GetComponent(last), nullptr);
  auto* second = leaf->AddComponent<Base>();
  EXPECT_EQ(leaf->GetComponent(last), d);
  // The handle still remembers leaf's d here, so the look-up has to check whose component it holds
  // before answering.
  EXPECT_EQ(root->GetComponent(last), b) << "another object";
  EXPECT_EQ(leaf->GetComponent(last), d);
  w.DestroyImmediate(d);
  EXPECT_EQ(leaf->GetComponent(last), second) << "the remembered one is gone";
}

TEST(Lifecycle, ActivityFollowsTheHierarchyAndLayersAreChecked) {
  test::TestEngine engine;
  World& w = engine.world();
  GameObject* p = w.CreateGameObject("p");
  GameObject* c = w.CreateGameObject("c", p->transform());
  p->SetActive(false);
  EXPECT_TRUE(c->active_self());
  EXPECT_FALSE(c->active_in_hierarchy());
  // With no parent, c depends on its own flag, which stayed true throughout. It also becomes a
  // root of the scene, next to p, which gives the two roots counted below.
  c->transform()->SetParent(nullptr);
  EXPECT_TRUE(c->active_in_hierarchy()) << "re-parented to the root, the child is active again";
  EXPECT_EQ(w.active_scene()->root_count(), 2);
  c->SetLayer(31);
  EXPECT_EQ(c->layer(), 31);
  // Layer 31 is the highest accepted; the next number raises instead of being cut down to fit.
  EXPECT_THROW(c->SetLayer(32), std::out_of_range);
  EXPECT_THROW(p->transform()->SetParent(p->transform()), std::invalid_argument);
}

TEST(Lifecycle, UnloadingASceneDestroysItsObjects) {
  test::TestEngine engine;
  World& w = engine.world();
  Scene* level = w.CreateScene("level_01", "scenes/level_01.json");
  // New objects go into the active scene, so this must come before CreateGameObject.
  w.SetActiveScene(level);
  GameObject* a = w.CreateGameObject("a");
  Handle<GameObject> h(a);
  EXPECT_EQ(a->scene(), level);
  EXPECT_EQ(w.FindScene("level_01"), level);
  w.UnloadScene(level);
  // The scene is gone by name at once, while its objects live on until the frame ends.
  EXPECT_EQ(w.FindScene("level_01"), nullptr);
  engine->StepFrame();
  EXPECT_FALSE(h);
  EXPECT_EQ(w.scenes().size(), 1u);
  // The scene unloaded was the active one, so another has to have taken its place.
  EXPECT_NE(w.active_scene(), nullptr);
}
}  // namespace
