/*
 * Checks an animator's named parameters and the blend grids they drive. Setting a parameter stores
 * its value and poses at once: the grid finds the cell around the current values, mixes the poses
 * at its corners and writes the result into fields of a component on the same object, found by
 * name. Frames pose again, and Evaluate does so on request. A grid that does not fit its object
 * raises on the first evaluation and is skipped from then on.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/timeline/Animator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(Animator, ParametersByNameStartAtTheirDefaultsAndUnknownOnesAreWarnedAbout) {
  test::TestEngine engine;
  auto* animator = engine.world().CreateGameObject("line")->AddComponent<Animator>();
  // Each entry gives the name, the type, the default as a float and the default as a bool; the
  // type decides which of the two counts.
  animator->parameters = {{"blend", "float", 0.25f, false}, {"visible", "bool", 0, true}};
  EXPECT_FLOAT_EQ(animator->GetFloat("blend"), 0.25f);
  EXPECT_TRUE(animator->GetBool("visible"));
  animator->SetFloat("blend", 0.8f);
  animator->SetBool("visible", false);
  EXPECT_FLOAT_EQ(animator->GetFloat("blend"), 0.8f);
  EXPECT_FALSE(animator->GetBool("visible"));

  test::LogCapture log;
  animator->SetFloat("visible", 1);  // a bool, not a float
  // The refused write leaves the value as it was, false from the call above.
  EXPECT_FALSE(animator->GetBool("visible"));
  EXPECT_TRUE(log.Contains("parameter 'visible' is a bool, not a float", Log::Level::Warning));
  // Names are matched with their case, so this is not the "blend" declared above, which is a float
  // in any event.
  animator->SetBool("Blend", true);
  EXPECT_TRUE(log.Contains("no bool parameter 'Blend'", Log::Level::Warning));
  // An unknown name reads as 0 and does not throw.
  EXPECT_FLOAT_EQ(animator->GetFloat("missing"), 0);
}

namespace {
// What a blend grid writes into: a vector and a float field.
class Shape : public Component {
 public:
  std::string_view TypeName() const override { return "Shape"; }
  Vector3 tip;
  float bend = 0;
  std::vector<float> list;

 protected:
  // Visits the parent's fields first and passes its result on. The list is included so that a grid
  // can name a field that exists but has a type it cannot write.
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override {
    const auto parents = Component::ReflectFields(v);
    DOCKRUN_FIELD(v, tip);
    DOCKRUN_FIELD(v, bend);
    DOCKRUN_FIELD(v, list);
    return parents;
  }
};

// A 3 x 2 grid over "steering" (-10, 0, 10) and "angle" (0, 20): each pose's tip x is the steering,
// tip z the angle, and bend their sum, so any blend can be checked by hand.
AnimatorBlendGrid SteeringByAngle() {
  AnimatorBlendGrid g;
  g.component = "Shape";
  // A vector takes three values and a float one, so each pose holds four: tip x, y and z, then
  // bend.
  g.fields = {"tip", "bend"};
  g.x_parameter = "steering";
  g.x_values = {-10, 0, 10};
  g.y_parameter = "angle";
  g.y_values = {0, 20};
  // Poses run through the steering values for one angle before the next, so the index is 3 * angle
  // index + steering index: pose 4 is steering 0 at angle 20, with the values 0, 1, 20, 20.
  for (float a : g.y_values)
    for (float s : g.x_values) g.poses.push_back({{s, 1, a, s + a}});
  return g;
}

// A shape and an animator on one object, with the grid above in place. The members depend on one
// another and are built in the order declared.
struct Blend {
  test::TestEngine engine;
  GameObject* object = engine.world().CreateGameObject("line");
  Shape* shape = object->AddComponent<Shape>();
  Animator* animator = object->AddComponent<Animator>();
  Blend() {
    animator->parameters = {{"steering", "float", 0, false}, {"angle", "float", 0, false}, {"open", "bool", 0, false}};
    animator->blend_grids = {SteeringByAngle()};
  }
};
}  // namespace

TEST(AnimatorBlend, PosesBlendBilinearlyAndHoldAtTheGridsEdges) {
  Blend b;
  struct Case {
    float steering, angle;
    Vector3 tip;
    float bend;
  };
  const Case cases[] = {
      {0, 0, {0, 1, 0}, 0},       // a grid point is its pose
      {5, 10, {5, 1, 10}, 15},    // the middle of a cell
      {-2.5f, 5, {-2.5f, 1, 5}, 2.5f},
      {25, -8, {10, 1, 0}, 10},   // beyond both edges the edge poses hold
      {-40, 50, {-10, 1, 20}, 10},
  };
  // For steering -2.5 and angle 5, the row for angle 0 mixes bends -10 and 0 into -2.5, the row
  // for angle 20 mixes 10 and 20 into 17.5, and a quarter of the way between them gives 2.5. The
  // tip's y is 1 in all poses, so it stays 1 as long as the weights add up to 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "steering " << c.steering << ", angle " << c.angle);
    b.animator->SetFloat("steering", c.steering);
    b.animator->SetFloat("angle", c.angle);  // setting a parameter poses at once
    EXPECT_NEAR(b.shape->tip.x, c.tip.x, 1e-5f);
    EXPECT_NEAR(b.shape->tip.y, c.tip.y, 1e-5f);
    EXPECT_NEAR(b.shape->tip.z, c.tip.z, 1e-5f);
    EXPECT_NEAR(b.shape->bend, c.bend, 1e-5f);
  }
  // A field moved by someone else is posed again on the next frame.
  b.shape->tip = {};
  b.engine->StepFrame();
  // The last case set the angle to 50, which holds at the grid's edge, 20.
  EXPECT_NEAR(b.shape->tip.z, 20, 1e-5f);
}

TEST(AnimatorBlend, ABoolParameterAndAOneParameterGridBlendToo) {
  Blend b;
  AnimatorBlendGrid g;
  g.component = "Shape";
  g.fields = {"bend"};
  g.x_parameter = "open";
  // A bool counts as 0 or 1 on the axis. With no second parameter the grid is one row, with one
  // pose for each of these values.
  g.x_values = {0, 1};
  g.poses = {{{-1}}, {{3}}};
  b.animator->blend_grids = {g};
  // Replacing the grids sets no parameter, so the pose is asked for here instead of waiting for a
  // frame.
  b.animator->Evaluate();
  EXPECT_FLOAT_EQ(b.shape->bend, -1);
  b.animator->SetBool("open", true);
  EXPECT_FLOAT_EQ(b.shape->bend, 3);
}

TEST(AnimatorBlend, AGridThatDoesNotFitRaisesOnceNamingWhatIsWrongAndIsThenLeftAlone) {
  struct Fault {
    const char* what;
    // Changes one thing in a grid that is otherwise right, so the message can come from that fault
    // alone. A plain function pointer is enough because the lambdas capture nothing.
    void (*spoil)(AnimatorBlendGrid&);
    const char* message;
  };
  const Fault faults[] = {
      {"component", [](AnimatorBlendGrid& g) { g.component = "Curve"; }, "no component 'Curve'"},
      {"field", [](AnimatorBlendGrid& g) { g.fields.push_back("tips"); }, "no float or vector field 'tips'"},
      {"list field", [](AnimatorBlendGrid& g) { g.fields = {"list"}; }, "no float or vector field 'list'"},
      {"parameter", [](AnimatorBlendGrid& g) { g.y_parameter = "hitch"; }, "no parameter 'hitch'"},
      {"order", [](AnimatorBlendGrid& g) { g.x_values = {0, -10, 10}; }, "x_values must be one or more ascending"},
      {"pose count", [](AnimatorBlendGrid& g) { g.poses.pop_back(); }, "5 poses for a grid of 6"},
      {"pose size", [](AnimatorBlendGrid& g) { g.poses[4].values.push_back(0); }, "pose 4 has 5 values for 4 slots"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    // Built anew for each fault, since a grid that has raised is skipped afterwards.
    Blend b;
    f.spoil(b.animator->blend_grids[0]);
    try {
      b.animator->Evaluate();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(f.message), std::string::npos) << e.what();
      // The message must also say where: the object's name and the grid's index.
      EXPECT_NE(std::string(e.what()).find("animator on 'line', blend grid 0"), std::string::npos) << e.what();
    }
    // The grid is still wrong, but the error was reported once, so it does not come back with each
    // frame.
    EXPECT_NO_THROW(b.animator->Evaluate());
    EXPECT_FLOAT_EQ(b.shape->bend, 0) << "nothing written";
  }
}
