#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "autopilot/PathPlanner.h"
#include "engine/core/Handle.h"

class DockrunSignalLight;
class OccupancyGrid;
namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

/// What a player sees of a level's signal light and its crossing car, and the player's judgement of
/// when to go over the road. It reads only what is drawn: which lamp is lit, the countdown when the
/// light shows one, and the car where it is on the road; the rest it learns by watching (the car's
/// lane and speed, the phases' length from the switches it saw). A truck short of the road waits on
/// red, while the car comes, or when what is left of the green (and of the car's way to the crossing)
/// would not see it across; a truck already on the road goes on.
class SignalLightReader {
 public:
  enum class Lamp { kNone, kRed, kGreen };
  /// What shows at one look.
  struct Sight {
    Lamp lamp = Lamp::kNone;
    /// The countdown's number, -1 when the light shows none.
    int countdown = -1;
    bool car_seen = false;
    /// The car's middle and the way it faces (x, z metres; a unit vector).
    float car_x = 0, car_z = 0, car_dx = 0, car_dz = 1;
  };

  /// The light at the level elements' "signal_light" point; none when the level has no light.
  static std::unique_ptr<SignalLightReader> Find();
  explicit SignalLightReader(const DockrunSignalLight& light);

  /// What the light and the car show now.
  Sight See() const;
  /// One look at game time now (seconds): remembers the switches of the lamps, the car's lane (where
  /// it was first seen, along the way it faced) and its speed.
  void Look(double now);
  /// The level's clock is seen running from now: the light runs with it, from red.
  void ClockStarted(double now);

  /// Whether a truck following path, standing at pose and moving at speed (metres per second), must
  /// keep its foot off now. lead: seconds between what the player reads and what its finger does.
  bool MustWait(const TruckModel& model, const PlannedPath& path, const TruckPose& pose, float speed, float lead);

  /// A car that was hit (last_hit) stays where it stands: marks it on the grid the plans go round.
  /// False when last_hit is not the car.
  bool MarkHitCar(OccupancyGrid& grid, const engine::GameObject* last_hit) const;

  /// Seconds of green the player reckons are left (0 when red or not known).
  float GreenLeft(double now) const;
  /// Metres each side of the car's lane a truck must keep clear of.
  static constexpr float kLaneHalfWidth = 2.5f;

 private:
  // Along the path from index `from`: where the truck's footprints first reach the lane and where
  // they have all left it again (indices; path.points.size() for none), and the stretch of the lane
  // they take (metres along the car's way).
  struct Crossing {
    size_t enter, exit;
    float lane_from, lane_to;
  };
  Crossing Ahead(const TruckModel& model, const PlannedPath& path, size_t from);
  bool OnLane(const TruckModel& model, const TruckPose& pose) const;
  size_t Nearest(const PlannedPath& path, const TruckPose& pose);
  float Along(float x, float z) const { return (x - lane_x_) * lane_dx_ + (z - lane_z_) * lane_dz_; }

  engine::Handle<engine::Transform> red_, green_, car_;
  engine::Handle<engine::Text> countdown_;
  float car_half_length_ = 2.1f, car_half_width_ = 0.9f;
  // Learned by watching.
  bool lane_known_ = false;
  float lane_x_ = 0, lane_z_ = 0, lane_dx_ = 0, lane_dz_ = 1;
  float car_speed_ = 0;
  double car_moved_at_ = -1e9;
  bool car_was_seen_ = false;
  float last_car_x_ = 0, last_car_z_ = 0;
  double last_look_ = -1;
  Lamp last_lamp_ = Lamp::kNone;
  double phase_began_ = -1, phase_length_ = 0;
  // The path last read, its points on the lane, where the truck was on it, and a decision to go that
  // holds until the truck is over.
  const PathPoint* path_data_ = nullptr;
  size_t path_size_ = 0;
  std::vector<unsigned char> on_lane_;
  size_t nearest_ = 0;
  bool committed_ = false;
  double now_ = 0;
};
