#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "autopilot/TruckModel.h"
#include "workshop/LevelDocument.h"

/// What the workshop needs to know of a template: its collider box, if any, in its own space.
struct PartShape {
  bool has_collider = false;
  /// A collider that stops the truck: not a trigger, on the obstacle or the air-wall layer.
  bool solid = false;
  /// The box's size and centre, metres, across (x) and along (z) the template's own axes.
  double size_x = 0, size_z = 0, centre_x = 0, centre_z = 0;
};

/// A truck's footprint as the finish test samples it, parked straight with its start point (the
/// tractor's middle on the ground) at the origin facing +Z: a rectangle a part, metres.
struct TruckOutline {
  std::vector<GroundRect> parts;
  /// The whole truck's width and length, metres.
  double width = 0, length = 0;
};

/// The colliders of the level parts and the outlines of the trucks, read from a data folder's
/// templates, each file once.
class PartShapes {
 public:
  explicit PartShapes(std::string data_dir);

  /// The template's shape; throws naming the key when it cannot be read.
  const PartShape& Of(const std::string& template_key);
  /// The part's collider on the ground, scaled and turned as placed; none without a collider.
  std::optional<GroundRect> Footprint(const PlacedPart& part);
  /// The outline of the catalogue's truck; throws naming the truck when the catalogue lacks it or its
  /// template has no footprint corners.
  const TruckOutline& Truck(const std::string& truck_name);
  /// The outline moved onto a pose.
  static std::vector<GroundRect> Placed(const TruckOutline& outline, const GroundPose& pose);

  const std::string& data_dir() const { return data_dir_; }

 private:
  std::string data_dir_;
  std::map<std::string, PartShape> parts_;
  std::map<std::string, TruckOutline> trucks_;
};

/// Whether two rectangles on the ground overlap by more than margin metres.
bool RectsOverlap(const GroundRect& a, const GroundRect& b, double margin = 0);
