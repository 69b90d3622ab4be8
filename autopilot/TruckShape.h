#pragma once
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

/// A part's footprint in its own space: metres along its +Z (front and back edges) and either side.
struct PartFootprint {
  float front = 0, back = 0, half_width = 0;
};

/// What the autopilot knows of a truck's build, measured from its template as it stands: the
/// tractor's axles and hitch, the trailer's king pin and axles, the footprints the finish test samples
/// and the steering locks. Lengths in metres along the part's +Z, from the part's origin; angles in
/// degrees.
struct TruckShape {
  /// The steering axle and the middle of the other axles (the point the bicycle model turns about).
  float front_axle = 0, rear_axle = 0;
  /// The coupling on the tractor; the king pin and the middle of the axles on the trailer.
  float hitch = 0, king_pin = 0, trailer_axle = 0;
  bool has_trailer = false;
  PartFootprint tractor, trailer;
  /// Steering locks in drive and in reverse, degrees.
  float max_steer_drive = 40, max_steer_reverse = 30;
  /// Speed caps in drive and in reverse, metres per second.
  float max_speed_drive = 6, max_speed_reverse = 4;

  float wheelbase() const { return front_axle - rear_axle; }
  /// The trailer's own wheelbase: king pin to the middle of its axles.
  float trailer_length() const { return king_pin - trailer_axle; }

  /// Measures the truck (the object carrying the truck's named points "truck" and, for a truck with a
  /// trailer, "trailer"). Throws std::runtime_error naming what is missing.
  static TruckShape Measure(engine::GameObject* truck);
};
