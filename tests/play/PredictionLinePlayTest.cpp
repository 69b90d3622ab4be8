// The guide line in the shipped game while a player drives: it comes up under the finger, ahead of
// the truck turning forward and behind the trailer reversing, bends the way the wheel turns, lies on
// the ground, and is drawn. With DOCKRUN_SHOT_DIR set, each scene is also written there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/graphics/Camera.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "modules/truck_prediction_line/PredictionLineLogic.h"
#include "tests/play/PlayHarness.h"

namespace {
using engine::Vector3;

PredictionLineLogic* Line(test::PlayHarness& play, bool head) {
  for (PredictionLineLogic* l : play.game().truck()->GetComponentsInChildren<PredictionLineLogic>())
    if (l->is_head == head) return l;
  return nullptr;
}

// The drawn points in world space.
std::vector<Vector3> WorldPoints(PredictionLineLogic* line) {
  std::vector<Vector3> out;
  const engine::LineRenderer* r = line->lineRenderer.Get();
  for (const Vector3& p : r->positions) out.push_back(r->transform()->TransformPoint(p));
  return out;
}

// Draws the frame offscreen twice, with the line and without it, and tells how far the colours at
// the line's drawn points move (sum of channel differences over the points, per point); writes the
// frame with the line to DOCKRUN_SHOT_DIR/name.png when that is set. Negative: no offscreen GL here.
float LineContrast(test::PlayHarness& play, PredictionLineLogic* line, const char* name) {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  std::unique_ptr<engine::OffscreenContext> context;
  try {
    context = std::make_unique<engine::OffscreenContext>(w, h);
  } catch (const std::exception&) {
    return -1;
  }
  engine::Renderer renderer(play.engine().assets());
  auto draw = [&] {
    context->Bind();
    renderer.Render(w, h, 1.0f);
    return engine::ReadPixelsTopDown(w, h);
  };
  const std::vector<uint8_t> with = draw();
  line->lineRenderer->SetEnabled(false);
  const std::vector<uint8_t> without = draw();
  line->lineRenderer->SetEnabled(true);
  if (const char* dir = std::getenv("DOCKRUN_SHOT_DIR")) engine::WritePng(std::string(dir) + "/" + name + ".png", w, h, with);
  const engine::Camera* camera = engine::Camera::main();
  float moved = 0;
  int seen = 0;
  for (const Vector3& p : WorldPoints(line)) {
    const Vector3 s = camera->WorldToScreenPoint(p, w, h);
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= w || s.y >= h) continue;
    const size_t i = (static_cast<size_t>(h - 1 - static_cast<int>(s.y)) * w + static_cast<int>(s.x)) * 4;
    moved += std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) + std::abs(with[i + 2] - without[i + 2]);
    ++seen;
  }
  return seen ? moved / seen : 0;
}

struct Scene {
  int level;
  bool reverse;
  float wheel;
  const char* shot;
};

TEST(PredictionLinePlay, TheLineComesUpUnderTheFingerOnTheGroundOnTheFinishSideAndBendsWithTheWheel) {
  for (const Scene& s : {Scene{2, false, 120, "line_turning_forward"}, Scene{11, true, -60, "line_reversing_trailer"}}) {
    SCOPED_TRACE(s.shot);
    test::PlayHarness play(s.level);
    ASSERT_TRUE(play.WaitForLevel());
    PredictionLineLogic* shown = Line(play, !s.reverse);
    PredictionLineLogic* other = Line(play, s.reverse);
    ASSERT_TRUE(shown && other);
    play.Wait(0.2);
    EXPECT_FALSE(shown->lineRenderer->enabled()) << "nothing under the finger yet";
    if (s.reverse) play.SwitchGear();
    play.HoldWheel(s.wheel, s.reverse ? 2.0 : 1.0);
    EXPECT_TRUE(shown->lineRenderer->enabled());
    EXPECT_FALSE(other->lineRenderer->enabled()) << "the other gear's line";
    // On the ground: every point a few centimetres above the level's ground.
    const float ground = play.game().ElementsPoint("start_point")->position().y;
    engine::Transform* part = play.game().TruckPoint(s.reverse ? "trailer" : "truck");
    const std::vector<Vector3> points = WorldPoints(shown);
    ASSERT_EQ(points.size(), 24u);
    for (const Vector3& p : points) EXPECT_NEAR(p.y, ground + 0.06f, 0.1f);
    // Ahead of the tractor or behind the trailer, bent the way the wheel sends it.
    const Vector3 end = part->InverseTransformPoint(points.back());
    if (s.reverse) {
      EXPECT_LT(end.z, -8) << "behind the trailer";
    } else {
      EXPECT_GT(end.z, 4) << "ahead of the van";
      EXPECT_GT(end.x, 1) << "turning right";
    }
    const float contrast = LineContrast(play, shown, s.shot);
    if (contrast >= 0) {
      EXPECT_GT(contrast, 60) << "the line is seen where it lies";
    }
    play.Release();
    play.Wait(0.1);
    EXPECT_FALSE(shown->lineRenderer->enabled()) << "gone with the finger";
  }
}
}  // namespace
