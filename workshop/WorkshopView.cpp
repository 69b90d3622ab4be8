/*
 * Draws a level as a plan seen from straight above, and answers where on the ground a screen point
 * lies and what stands there. Rebuild makes the drawing anew from the level document, with a
 * holder object for each thing that can be dragged; Preview then moves a holder without changing
 * the document. Frame sets the camera over the play area and stores the scale and centre that
 * Ground and ScreenOf convert with, so it must run before them and again when the free area
 * changes. Ghost shows a part not yet placed, under the same root, so a Rebuild removes it too.
 */
#include "workshop/WorkshopView.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/frame_loop/Engine.h"
#include "engine/graphics/Atmosphere.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "workshop/CrossingPart.h"
#include "workshop/LevelChecks.h"

#include <nlohmann/json.hpp>

namespace {
using engine::Vector2;
using engine::Vector3;

constexpr float kFieldOfView = 20;  // narrow, so the view from above is nearly a plan
constexpr float kMargin = 2;        // metres of ground shown round the bounds
constexpr const char* kFinishArea = "templates/level_parts/finish_area.json";
constexpr const char* kBayLine = "templates/level_parts/bay_line.json";

const Vector3 kSolid{0.95f, 0.2f, 0.15f}, kTrigger{1.0f, 0.8f, 0.1f}, kAirWall{0.6f, 0.6f, 0.65f}, kStart{0.2f, 0.5f, 1.0f},
    kBay{0.2f, 0.9f, 0.35f}, kSelected{1.0f, 1.0f, 0.2f}, kCarWay{0.95f, 0.95f, 1.0f}, kGhost{0.35f, 0.95f, 1.0f};

// The players' ways by skill: the expert magenta, the casual player orange, the novice cyan.
Vector3 WayColor(const std::string& skill) {
  if (skill == "novice") return {0.1f, 0.85f, 0.95f};
  if (skill == "casual") return {1.0f, 0.55f, 0.1f};
  return {0.95f, 0.2f, 0.9f};
}

float Degrees(float radians) { return radians * 180 / std::numbers::pi_v<float>; }

// Takes yaw in degrees, as the level's poses hold it; a GroundRect holds radians.
void Place(engine::Transform* t, double x, double y, double z, double yaw) {
  t->SetLocalPosition({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
  t->SetLocalEulerAngles({0, static_cast<float>(yaw), 0});
}

engine::GameObject* Instance(const std::string& key, engine::Transform* parent) {
  // A template that fails must not stop the rest of the level from being drawn, so callers test
  // for null.
  try {
    return engine::InstantiateKey(key, parent);
  } catch (const std::exception&) {
    return nullptr;  // drawn as its collider alone; the checks name a template that cannot be read
  }
}

// Turns the offset from the centre into the rectangle's own axes, then compares it with the half
// sizes, edges included. At a yaw of 90 degrees, a point 4 m along x gives 0 across and 4 along,
// so it is inside a half length of 5 even if the half width is 1.
bool Inside(const GroundRect& r, Vector2 p) {
  const float dx = p.x - r.x, dz = p.y - r.z, s = std::sin(r.yaw), c = std::cos(r.yaw);
  return std::abs(dx * c - dz * s) <= r.half_width && std::abs(dx * s + dz * c) <= r.half_length;
}

GroundRect BayRect(const FinishBay& bay) {
  GroundRect r;
  r.x = static_cast<float>(bay.pose.x), r.z = static_cast<float>(bay.pose.z);
  r.yaw = static_cast<float>(bay.pose.yaw * std::numbers::pi / 180);
  r.half_width = static_cast<float>(bay.width / 2), r.half_length = static_cast<float>(bay.length / 2);
  return r;
}
}  // namespace

WorkshopView::WorkshopView(const std::string& stage_key, PartShapes& shapes) : shapes_(shapes) {
  engine::Engine& e = *engine::Engine::Current();
  // Comes before the loop below, which can only reach atmospheres that already exist.
  if (!stage_key.empty()) e.scenes().LoadScene(stage_key);
  // Seen from far overhead, the stage's distance fog would pale the whole plan.
  for (engine::Atmosphere* a : engine::ComponentList<engine::Atmosphere>::All()) a->fog = false;
  engine::GameObject* cam = engine::CreateGameObject("workshop_camera");
  camera_ = cam->AddComponent<engine::Camera>();
  camera_->field_of_view = kFieldOfView;
  camera_->near_clip_plane = 5;
  camera_->far_clip_plane = 2000;
  camera_->depth = 10;
  // Looks straight down with x to the right and z up the screen, as Ground and ScreenOf assume.
  cam->transform()->SetLocalEulerAngles({90, 0, 0});
  root_ = engine::CreateGameObject("workshop_view");
}

WorkshopView::~WorkshopView() = default;

void WorkshopView::DrawCrossing(engine::Transform* parent, const CrossingPart& crossing) {
  // With exceptions off, text that does not parse gives a value that is no object, and nothing is
  // drawn.
  nlohmann::ordered_json body = nlohmann::ordered_json::parse(crossing.body, nullptr, false);
  if (!body.is_object()) return;
  // A few centimetres up: from the plan's height the road strip and the ground are too near in depth
  // to tell apart, and some stages' ground showed through it.
  nlohmann::ordered_json object{{"name", kCrossingName}, {"position", {0, 0.05, 0}},
                                {"children", body.value("children", nlohmann::ordered_json::array())}};
  try {
    // Kept until the next Rebuild, which destroys the drawn objects before it clears this list.
    crossing_templates_.push_back(engine::TemplateAsset::Parse("workshop/crossing", object.dump()));
    engine::Instantiate(*crossing_templates_.back(), parent);
  } catch (const std::exception&) {
    // drawn as its overlays alone; the checks name what is wrong with it
  }
}

engine::GameObject* WorkshopView::Overlay(engine::Transform* parent, const GroundRect& rect, float height, Vector3 color, float alpha) {
  engine::GameObject* g = engine::CreateGameObject("collider", parent);
  // Position and rotation are set in world space, so the rectangle is given in world metres even
  // under a holder that is already placed; the box then follows that holder. The centre is at half
  // the height, so the box stands on the ground.
  g->transform()->SetPosition({rect.x, height / 2, rect.z});
  g->transform()->SetRotation(engine::Quaternion::Euler({0, Degrees(rect.yaw), 0}));
  g->transform()->SetLocalScale({rect.half_width * 2, height, rect.half_length * 2});
  auto* r = g->AddComponent<engine::MeshRenderer>();
  r->mesh = "box";
  r->cast_shadows = false;
  r->receive_shadows = false;
  r->material().color = {color.x, color.y, color.z, alpha};
  r->material().unlit = true;
  return g;
}

void WorkshopView::Rebuild(const LevelDocument& level, std::optional<size_t> selected, const std::vector<PlanWay>& ways, bool crossing_picked) {
  engine::World& world = engine::Engine::Current()->world();
  // Goes through a copy, as destroying a child changes the list of children.
  for (engine::Transform* child : std::vector<engine::Transform*>(root_->transform()->children())) world.DestroyImmediate(child->game_object());
  // These would point at destroyed objects. crossing_ stays null for a level without one, and
  // Preview then does nothing.
  part_objects_.clear();
  crossing_templates_.clear();
  ghost_ = nullptr, ghost_key_.clear(), crossing_ = nullptr;
  if (level.crossing) {
    // Its road, heads and car drawn by their own objects, its posts as solids and the car's way as a
    // pale strip; all under one holder, so a drag moves them together.
    const CrossingPart& c = *level.crossing;
    crossing_ = engine::CreateGameObject("crossing", root_->transform())->transform();
    Place(crossing_, c.pose.x, 0, c.pose.z, c.pose.yaw);
    DrawCrossing(crossing_, c);
    for (const PlacedPart& piece : CrossingPieces(c))
      if (const auto f = shapes_.Footprint(piece); f && shapes_.Of(piece.template_key).solid) Overlay(crossing_, *f, 3.0f, kSolid, 0.35f);
    const CarWay way = CrossingCarWay(c);
    // The strip is centred midway with its length along the way: from (0, 0) to (10, 0) the centre
    // is (5, 0), the yaw 90 degrees and the half length 5.
    const double dx = way.to_x - way.from_x, dz = way.to_z - way.from_z;
    Overlay(crossing_, GroundRect{static_cast<float>((way.from_x + way.to_x) / 2), static_cast<float>((way.from_z + way.to_z) / 2),
                                  static_cast<float>(std::atan2(dx, dz)), 0.15f, static_cast<float>(std::hypot(dx, dz) / 2)},
            0.25f, kCarWay, 0.6f);
    if (crossing_picked) {
      GroundRect mark = CrossingRoad(c);
      mark.half_width += 0.3f;
      Overlay(crossing_, mark, 0.15f, kSelected, 0.45f);
    }
  }
  parts_ = engine::CreateGameObject("parts", root_->transform())->transform();
  for (size_t i = 0; i < level.parts.size(); ++i) {
    const PlacedPart& p = level.parts[i];
    engine::GameObject* holder = engine::CreateGameObject("part_" + std::to_string(i), parts_);
    Place(holder->transform(), p.x, p.y, p.z, p.yaw);
    // The scale goes on the instance, not the holder, which would stretch the overlays under it as
    // well.
    if (engine::GameObject* g = Instance(p.template_key, holder->transform()); g && p.scale)
      g->transform()->SetLocalScale({static_cast<float>((*p.scale)[0]), static_cast<float>((*p.scale)[1]), static_cast<float>((*p.scale)[2])});
    // Added even when the template failed, so that an index here is the same as in level.parts.
    part_objects_.push_back(holder->transform());
    // The overlays stand under the part's holder, so a drag moves them with it.
    if (const auto f = shapes_.Footprint(p)) {
      const bool solid = shapes_.Of(p.template_key).solid;
      Overlay(holder->transform(), *f, solid ? 3.0f : 2.0f, solid ? kSolid : kTrigger, 0.35f);
    }
    if (selected && *selected == i) {
      // A part without a footprint counts as a 1.2 m square, the same as in Hit, so what is marked
      // is what can be picked.
      GroundRect mark = shapes_.Footprint(p).value_or(GroundRect{static_cast<float>(p.x), static_cast<float>(p.z), 0, 0.6f, 0.6f});
      mark.half_width += 0.3f, mark.half_length += 0.3f;
      Overlay(holder->transform(), mark, 0.2f, kSelected, 0.8f);
    }
  }
  // The bounds get no holder in part_objects_, and Hit does not look at them, so they cannot be
  // dragged.
  for (const PlacedPart& wall : level.bounds)
    if (const auto f = shapes_.Footprint(wall)) Overlay(root_->transform(), *f, 4, kAirWall, 0.5f);

  bay_ = engine::CreateGameObject("bay", root_->transform())->transform();
  Place(bay_, level.finish.pose.x, 0, level.finish.pose.z, level.finish.pose.yaw);
  if (engine::GameObject* area = Instance(kFinishArea, bay_))
    area->transform()->SetLocalScale({static_cast<float>(level.finish.width), 1, static_cast<float>(level.finish.length)});
  const float w = static_cast<float>(level.finish.width), l = static_cast<float>(level.finish.length);
  // Lines on both sides and at the +z end; the -z end stays open. The end line is 0.15 longer to
  // close the corners: for a width of 4 it reaches 2.075 each way, the outer edges of the side
  // lines.
  const struct { Vector3 at, scale; } lines[] = {{{-w / 2, 0, 0}, {0.15f, 1, l}}, {{w / 2, 0, 0}, {0.15f, 1, l}}, {{0, 0, l / 2}, {w + 0.15f, 1, 0.15f}}};
  for (const auto& line : lines)
    if (engine::GameObject* g = Instance(kBayLine, bay_)) g->transform()->SetLocalPosition(line.at), g->transform()->SetLocalScale(line.scale);
  Overlay(bay_, BayRect(level.finish), 0.1f, kBay, 0.35f);

  start_ = engine::CreateGameObject("start", root_->transform())->transform();
  Place(start_, level.start.x, 0, level.start.z, level.start.yaw);
  try {
    for (const GroundRect& f : PartShapes::Placed(shapes_.Truck(level.record.truck_name), level.start))
      Overlay(start_, f, 2.5f, kStart, 0.55f);
  } catch (const std::exception&) {
    // A truck the catalogue lacks has no outline; the checks say so.
  }
  // The players' ways: a dot a metre, above the parts, each skill's at its own height so all show.
  for (const PlanWay& way : ways) {
    engine::Transform* dots = engine::CreateGameObject("way_" + way.skill, root_->transform())->transform();
    const float height = way.skill == "expert" ? 0.3f : way.skill == "casual" ? 0.35f : 0.4f;
    for (const auto& [x, z] : way.points)
      Overlay(dots, GroundRect{static_cast<float>(x), static_cast<float>(z), 0, 0.3f, 0.3f}, height, WayColor(way.skill), 0.9f);
    // Larger and 0.1 m higher than the dots, so the way's own dots do not cover it.
    if (way.stuck_at)
      Overlay(dots, GroundRect{static_cast<float>(way.stuck_at->first), static_cast<float>(way.stuck_at->second), 0, 0.9f, 0.9f},
              height + 0.1f, WayColor(way.skill), 0.9f)->name = "stuck";
  }
  // The heading: a small block at the front of the truck's start.
  engine::GameObject* nose = engine::CreateGameObject("heading", start_);
  // Local to start_, so it turns with the truck; its underside at 2.7 m clears the 2.5 m outline.
  nose->transform()->SetLocalPosition({0, 2.8f, 2.2f});
  nose->transform()->SetLocalScale({0.9f, 0.2f, 0.9f});
  auto* r = nose->AddComponent<engine::MeshRenderer>();
  r->mesh = "box";
  r->material().color = {1, 1, 1, 1};
  r->material().unlit = true;
}

void WorkshopView::Frame(const LevelDocument& level, ScreenRect free, int screen_width, int screen_height) {
  screen_width_ = screen_width, screen_height_ = screen_height;
  const PlayArea area = PlayAreaOf(level, shapes_);
  const float min_x = static_cast<float>(area.min_x) - kMargin, max_x = static_cast<float>(area.max_x) + kMargin;
  const float min_z = static_cast<float>(area.min_z) - kMargin, max_z = static_cast<float>(area.max_z) + kMargin;
  // The smaller ratio lets the area fit both ways: 40 by 50 m in 800 by 500 pixels gives min(20,
  // 10), so 10 pixels a metre. The floor keeps the divisions below from meeting zero.
  pixels_per_metre_ = std::max(0.01f, std::min(free.width / (max_x - min_x), free.height / (max_z - min_z)));
  const float aspect = static_cast<float>(screen_width) / static_cast<float>(std::max(1, screen_height));
  const float vfov = engine::Camera::VerticalFieldOfView(kFieldOfView, aspect) * std::numbers::pi_v<float> / 180;
  // The height at which half the screen spans the right ground: 540 pixels at 10 a metre are 54 m,
  // and with a vertical angle of 20 degrees that takes 54 / tan(10°), about 306 m.
  const float height = (screen_height / 2.0f) / (pixels_per_metre_ * std::tan(vfov / 2));
  // Puts the area's centre in the middle of the free rectangle, not of the screen. If that middle
  // is 100 pixels left of the screen's, at 10 pixels a metre the camera moves 10 m towards +x.
  const float cx = (min_x + max_x) / 2 - (free.x + free.width / 2 - screen_width / 2.0f) / pixels_per_metre_;
  const float cz = (min_z + max_z) / 2 - (free.y + free.height / 2 - screen_height / 2.0f) / pixels_per_metre_;
  camera_ground_ = {cx, cz};
  camera_->transform()->SetPosition({cx, height, cz});
}

// Exact at ground height only, since the camera has perspective and tall things lean outwards. The
// result's y is the ground's z; ScreenOf is the inverse.
Vector2 WorkshopView::Ground(Vector2 screen) const {
  return {camera_ground_.x + (screen.x - screen_width_ / 2.0f) / pixels_per_metre_,
          camera_ground_.y + (screen.y - screen_height_ / 2.0f) / pixels_per_metre_};
}

Vector2 WorkshopView::ScreenOf(Vector2 ground) const {
  return {screen_width_ / 2.0f + (ground.x - camera_ground_.x) * pixels_per_metre_,
          screen_height_ / 2.0f + (ground.y - camera_ground_.y) * pixels_per_metre_};
}

StageHit WorkshopView::Hit(const LevelDocument& level, Vector2 ground) {
  // Last to first, so of two overlapping parts the later one is picked. The test comes before the
  // decrement, so an empty list ends at once.
  for (size_t i = level.parts.size(); i-- > 0;) {
    const PlacedPart& p = level.parts[i];
    const GroundRect r = shapes_.Footprint(p).value_or(GroundRect{static_cast<float>(p.x), static_cast<float>(p.z), 0, 0.6f, 0.6f});
    if (Inside(r, ground)) return {StageHit::Kind::part, i};
  }
  try {
    for (const GroundRect& f : PartShapes::Placed(shapes_.Truck(level.record.truck_name), level.start))
      if (Inside(f, ground)) return {StageHit::Kind::start, 0};
  } catch (const std::exception&) {
  }
  if (Inside(BayRect(level.finish), ground)) return {StageHit::Kind::bay, 0};
  // Tried last, so that whatever stands on the road can still be picked.
  if (level.crossing && Inside(CrossingRoad(*level.crossing), ground)) return {StageHit::Kind::crossing, 0};
  return {};
}

// Moves the drawing alone and keeps its height; the document is untouched, so the next Rebuild
// puts the holder back where the level has it. A part index out of range is ignored.
void WorkshopView::Preview(const StageHit& what, double x, double z) {
  engine::Transform* t = what.kind == StageHit::Kind::part && what.part < part_objects_.size() ? part_objects_[what.part]
                         : what.kind == StageHit::Kind::start                                 ? start_
                         : what.kind == StageHit::Kind::bay                                   ? bay_
                         : what.kind == StageHit::Kind::crossing                              ? crossing_
                                                                                              : nullptr;
  if (!t) return;
  const Vector3 p = t->local_position();
  t->SetLocalPosition({static_cast<float>(x), p.y, static_cast<float>(z)});
}

void WorkshopView::Ghost(const std::string& template_key, std::optional<std::array<double, 3>> scale, double x, double z, bool shown) {
  // Built again only for another template key, so calling this on every pointer move is cheap. The
  // scale is read only then and is expected to go with the key.
  if (!ghost_ || ghost_key_ != template_key) {
    if (ghost_) engine::Engine::Current()->world().DestroyImmediate(ghost_->game_object());
    ghost_ = engine::CreateGameObject("ghost", root_->transform())->transform();
    ghost_key_ = template_key;
    // The part as it will stand, with its collider's box over it pale: where it goes, not yet placed.
    if (template_key == kCrossingKey) {
      DrawCrossing(ghost_, NewCrossing({}));
      Overlay(ghost_, CrossingRoad(NewCrossing({})), 0.3f, kGhost, 0.35f);
    } else {
      if (engine::GameObject* g = Instance(template_key, ghost_); g && scale)
        g->transform()->SetLocalScale({static_cast<float>((*scale)[0]), static_cast<float>((*scale)[1]), static_cast<float>((*scale)[2])});
      PlacedPart part;
      part.template_key = template_key, part.scale = scale;
      const GroundRect r = shapes_.Footprint(part).value_or(GroundRect{0, 0, 0, 0.6f, 0.6f});
      Overlay(ghost_, r, 3.2f, kGhost, 0.55f);
    }
  }
  // Must follow the building above: the overlay is set in world space about the origin while the
  // ghost still stands there, and only then do both move together.
  ghost_->SetLocalPosition({static_cast<float>(x), 0, static_cast<float>(z)});
  ghost_->game_object()->SetActive(shown);
}

std::optional<Vector2> WorkshopView::GhostAt() const {
  // A hidden ghost is kept for reuse but counts as none.
  if (!ghost_ || !ghost_->game_object()->active_self()) return std::nullopt;
  return Vector2{ghost_->local_position().x, ghost_->local_position().z};
}
