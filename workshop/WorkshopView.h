#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"
#include "workshop/LevelDocument.h"
#include "workshop/PartShapes.h"

namespace engine {
class Camera;
class GameObject;
class TemplateAsset;
class Transform;
}  // namespace engine

/// A screen rectangle in pixels from the bottom left.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(engine::Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

/// What a point on the stage falls on: a part (by its index in the level's parts), the truck's start,
/// the bay or the crossing's road; nothing for open ground.
struct StageHit {
  enum class Kind { none, part, start, bay, crossing };
  Kind kind = Kind::none;
  size_t part = 0;
};

/// A way a simulated player drove or planned, drawn on the plan in its skill's colour (the expert
/// magenta, the casual player orange, the novice cyan): ground points (x, z), metres.
struct PlanWay {
  std::string skill;
  std::vector<std::pair<double, double>> points;
  /// Where the player got stuck (a block in its colour), if known.
  std::optional<std::pair<double, double>> stuck_at;
};

/// The workshop's top-down view of a level: the stage scene and the level's parts drawn by the game's
/// own templates, with their colliders over them (solid parts red, coins gold, air walls grey), the
/// truck's outline at its start (blue) and the bay (green). A camera straight above frames the level's
/// bounds inside the part of the screen the panels leave free.
class WorkshopView {
 public:
  /// Loads the stage scene by its catalogue key and makes the camera.
  WorkshopView(const std::string& stage_key, PartShapes& shapes);
  ~WorkshopView();

  /// Draws the level afresh, with the selected part (if any) or the crossing marked, and the ways the
  /// players took on it.
  void Rebuild(const LevelDocument& level, std::optional<size_t> selected, const std::vector<PlanWay>& ways = {}, bool crossing_picked = false);
  /// Places the camera so the level's bounds fill `free` of a screen of that size.
  void Frame(const LevelDocument& level, ScreenRect free, int screen_width, int screen_height);
  /// The ground point (world x, z) under a screen point.
  engine::Vector2 Ground(engine::Vector2 screen) const;
  /// The screen point (pixels) over a ground point (world x, z).
  engine::Vector2 ScreenOf(engine::Vector2 ground) const;
  /// What lies at a ground point: the topmost part, the start or the bay.
  StageHit Hit(const LevelDocument& level, engine::Vector2 ground);
  /// Draws a part, the start or the bay where a drag has it now (the level is unchanged until the
  /// drag ends); metres.
  void Preview(const StageHit& what, double x, double z);
  /// A see-through copy of a palette part (the template, or the crossing's key) where a drag from the
  /// palette has it now, metres; shown: false hides it (over the panels). Gone at the next Rebuild.
  void Ghost(const std::string& template_key, std::optional<std::array<double, 3>> scale, double x, double z, bool shown);
  /// Whether a ghost is shown, and where (for tests).
  std::optional<engine::Vector2> GhostAt() const;

  engine::Camera* camera() const { return camera_; }

 private:
  /// The crossing's objects under parent, in its own space, without its light (the plan does not run it).
  void DrawCrossing(engine::Transform* parent, const CrossingPart& crossing);
  engine::GameObject* Overlay(engine::Transform* parent, const GroundRect& rect, float height, engine::Vector3 color, float alpha);

  PartShapes& shapes_;
  engine::Camera* camera_ = nullptr;
  engine::GameObject* root_ = nullptr;
  engine::Transform* parts_ = nullptr;
  engine::Transform* start_ = nullptr;
  engine::Transform* bay_ = nullptr;
  engine::Transform* crossing_ = nullptr;
  engine::Transform* ghost_ = nullptr;
  std::string ghost_key_;
  std::vector<engine::Transform*> part_objects_;
  std::vector<std::unique_ptr<engine::TemplateAsset>> crossing_templates_;
  float pixels_per_metre_ = 10;
  engine::Vector2 camera_ground_{0, 0};
  int screen_width_ = 1080, screen_height_ = 1920;
};
