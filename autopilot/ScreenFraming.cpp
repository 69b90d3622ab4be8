/*
 * Projects the truck's collision boxes and the finish areas through the main camera into convex
 * pixel outlines, gathers the rectangles of the drawn UI, and tells what crops or covers the
 * former. Read takes the whole snapshot, with Outline for the 3D side and CollectDrawn for the
 * canvases. TruckMiss and CoveredBy then work on that snapshot alone, through
 * ScreenOutline::Overlaps. Outlines and UI are compared directly, so both must be in the same
 * pixels, y upwards.
 */
#include "autopilot/ScreenFraming.h"

#include <algorithm>
#include <cmath>

#include "autopilot/ParkingGoal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/frame_loop/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "presentation/UIItem.h"
#include "runtime/CommonInfo.h"
#include "runtime/WireCalls.h"

using engine::Vector2;
using engine::Vector3;

namespace {
// Below this alpha an element is too faint to hide what lies under it (a panel fading in or out).
constexpr float kVisibleAlpha = 0.1f;

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a, with y upwards. For (0,0), (1,0), (0,1) it gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

ScreenOutline Outline(const engine::Camera& camera, const std::vector<Vector3>& corners, float width, float height) {
  ScreenOutline out;
  std::vector<Vector2> points;
  for (const Vector3& c : corners) {
    const Vector3 p = camera.WorldToScreenPoint(c, width, height);
    // The point stays in the hull even so, and its projection may be meaningless; behind warns
    // TruckMiss before it looks at the bounds.
    if (p.z <= camera.near_clip_plane) out.behind = true;
    points.push_back({p.x, p.y});
  }
  if (points.empty()) return out;
  // Convex hull, monotone chain.
  std::sort(points.begin(), points.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vector2> hull(2 * points.size());
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The way back, right to left, makes the upper side; t keeps it from popping the finished lower
  // side.
  for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The way back ends on the starting point, so the last entry repeats the first and is cut; a
  // lone point has no repeat.
  hull.resize(k > 1 ? k - 1 : k);
  out.hull = std::move(hull);
  out.bounds = {points.front().x, points.front().y, points.front().x, points.front().y};
  for (const Vector2& p : out.hull)
    out.bounds = {std::min(out.bounds.x0, p.x), std::min(out.bounds.y0, p.y), std::max(out.bounds.x1, p.x),
                  std::max(out.bounds.y1, p.y)};
  return out;
}

// The eight corners of every collision box under a part.
std::vector<Vector3> PartCorners(engine::Transform* part) {
  std::vector<Vector3> corners;
  for (const engine::BoxCollider* box : part->game_object()->GetComponentsInChildren<engine::BoxCollider>()) {
    if (!box->enabled() || box->is_trigger) continue;
    const Vector3 h = box->size * 0.5f;
    // The three bits of i pick the sign on x, y and z: 5 is binary 101, so +x, -y, +z.
    for (int i = 0; i < 8; ++i)
      corners.push_back(box->transform()->TransformPoint(
          box->center + Vector3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}));
  }
  return corners;
}

// "panel/element": the innermost panel over the graphic (else its canvas), then the child of that
// panel's object the graphic is under.
std::string ElementName(const engine::Transform* graphic, const engine::Transform* canvas) {
  const engine::Transform* owner = canvas;
  for (const engine::Transform* t = graphic; t && t != canvas; t = t->parent())
    if (t->game_object()->GetComponent<UIItem>()) {
      owner = t;
      break;
    }
  const engine::Transform* element = graphic;
  while (element->parent() && element->parent() != owner) element = element->parent();
  return owner->game_object()->name + (element == owner ? "" : "/" + element->game_object()->name);
}

void CollectDrawn(const engine::Transform* t, const engine::Transform* canvas, std::vector<DrawnElement>& out) {
  const engine::GameObject* g = t->game_object();
  // The object's own flag is enough, because Read starts at active canvases and an inactive object
  // ends its whole branch here.
  if (!g->active_self()) return;
  const Vector3 s = t->local_scale();
  if (s.x == 0 || s.y == 0) return;
  for (const engine::Graphic* gr : g->GetComponents<engine::Graphic>()) {
    // Only images and texts draw (a touch area without drawing covers nothing).
    auto* text = dynamic_cast<const engine::Text*>(gr);
    auto* image = dynamic_cast<const engine::Image*>(gr);
    if ((!text && !image) || !gr->enabled() || gr->EffectiveAlpha() < kVisibleAlpha || (text && text->text.empty())) continue;
    float fill = 1;
    if (image && image->fill_method == engine::FillMethod::Horizontal) fill = std::clamp(image->fill_amount, 0.0f, 1.0f);
    auto* rect = g->GetComponent<engine::RectTransform>();
    if (!rect || fill <= 0) continue;
    Vector2 c[4];
    rect->GetWorldCorners(c);
    ScreenRect r{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
    // A partly filled bar covers only its left part: one from 100 to 300 with a fill of 0.25 ends
    // at 150.
    r.x1 = r.x0 + (r.x1 - r.x0) * fill;
    if (r.x1 > r.x0 && r.y1 > r.y0) out.push_back({ElementName(t, canvas), r});
  }
  for (const engine::Transform* child : t->children()) CollectDrawn(child, canvas, out);
}
}  // namespace

bool ScreenOutline::Overlaps(const ScreenRect& r) const {
  // Merely touching is no overlap, here and at the edges below.
  if (hull.empty() || bounds.x1 <= r.x0 || bounds.x0 >= r.x1 || bounds.y1 <= r.y0 || bounds.y0 >= r.y1) return false;
  // Separating axes: the rectangle's two were tried above; then each edge of the outline.
  const Vector2 rc[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
  // The bounds alone would claim too much for a slanted outline. A diamond with corners (20,10),
  // (10,20), (0,10), (10,0) has bounds from 0 to 20, yet a rectangle from (0,0) to (4,4) lies
  // wholly right of its edge from (0,10) to (10,0) and misses it.
  for (size_t i = 0; i < hull.size(); ++i) {
    const Vector2 a = hull[i], b = hull[(i + 1) % hull.size()];
    // The hull runs counter-clockwise: the rectangle lies outside when all its corners are right of an edge.
    if (std::all_of(rc, rc + 4, [&](Vector2 p) { return Cross(a, b, p) <= 0; })) return false;
  }
  return true;
}

ScreenFrame ScreenFrame::Read(engine::Engine& engine) {
  ScreenFrame frame;
  frame.width = engine::Screen::width();
  frame.height = engine::Screen::height();
  const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
  if (const engine::Camera* camera = engine::Camera::main()) {
    CommonInfo* truck = nullptr;
    if (engine::GameObject* t = Call(TruckSystemNames::get_current_truck)) truck = t->GetComponent<CommonInfo>();
    for (const char* part : {"truck", "trailer"})
      if (engine::Transform* p = truck ? truck->GetPoint(part) : nullptr)
        if (const std::vector<Vector3> corners = PartCorners(p); !corners.empty()) frame.truck.push_back(Outline(*camera, corners, w, h));
    CommonInfo* elements = nullptr;
    if (engine::GameObject* e = Call(LevelSystemNames::get_current_elements)) elements = e->GetComponent<CommonInfo>();
    if (engine::Transform* finish = elements ? elements->GetPoint("finish_point") : nullptr) {
      const float ground = finish->position().y;
      const ParkingGoal goal = ParkingGoal::FromWorld(engine.world(), engine.physics().layers().GetMask({"FinishArea"}), 0);
      for (const GroundRect& a : goal.areas()) {
        // Turns each corner by the yaw: at 0 the length runs along z, at 90 degrees along x. With
        // half width 2 and half length 5, the corner {1, 1} at 90 degrees lands at a.x + 5, a.z -
        // 2.
        const float s = std::sin(a.yaw), c = std::cos(a.yaw);
        std::vector<Vector3> corners;
        for (const auto& [across, along] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
          const float x = across * a.half_width, z = along * a.half_length;
          corners.push_back({a.x + x * c + z * s, ground, a.z - x * s + z * c});
        }
        frame.bay.push_back(Outline(*camera, corners, w, h));
      }
    }
  }
  engine::Canvas::RefreshAll();  // as drawing the frame does (a headless run draws nothing)
  for (const engine::Canvas* canvas : engine::Canvas::SortedRoots())
    if (canvas->game_object()->active_in_hierarchy()) CollectDrawn(canvas->transform(), canvas->transform(), frame.ui);
  return frame;
}

// Without truck parts the answer is empty too, the same as for a framed truck.
std::string ScreenFrame::TruckMiss() const {
  // What the share leaves over is split between both sides: 0.8 gives 0.1 each, so on a 1000 by
  // 2000 screen the truck must stay within 100 to 900 across and 200 to 1800 up.
  const float margin = (1 - kCentralShare) / 2;
  const ScreenRect central{width * margin, height * margin, width * (1 - margin), height * (1 - margin)};
  for (const ScreenOutline& part : truck) {
    if (part.behind) return "behind the camera";
    const ScreenRect& b = part.bounds;
    if (b.x0 < central.x0) return "off the left";
    if (b.x1 > central.x1) return "off the right";
    if (b.y0 < central.y0) return "off the bottom";
    if (b.y1 > central.y1) return "off the top";
  }
  // Reached only when every part is inside the central area, so a miss by position is reported
  // ahead of a covering element.
  for (const DrawnElement& e : ui)
    for (const ScreenOutline& part : truck)
      if (part.Overlaps(e.rect)) return e.name;
  return {};
}

std::vector<std::string> ScreenFrame::CoveredBy(const std::vector<ScreenOutline>& outlines) const {
  std::vector<std::string> names;
  // A name is listed once, even when several of its graphics overlap.
  for (const DrawnElement& e : ui)
    if (std::any_of(outlines.begin(), outlines.end(), [&](const ScreenOutline& b) { return b.Overlaps(e.rect); }) &&
        std::find(names.begin(), names.end(), e.name) == names.end())
      names.push_back(e.name);
  return names;
}
