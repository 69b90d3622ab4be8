#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "autopilot/ManoeuvreMap.h"
#include "autopilot/TruckModel.h"

class OccupancyGrid;
class ParkingGoal;

/// One point of a planned way, every 0.1 m: the pose there, the gear (+1 drive, -1 reverse) and the
/// front wheels' angle that leads to the next point (radians, positive right).
struct PathPoint {
  TruckPose pose;
  int direction = 1;
  float steer = 0;
};

/// A planned way from the truck's pose into the finish area (or, partial, towards it).
struct PlannedPath {
  std::vector<PathPoint> points;
  bool found = false;
  /// The way ends short of the bay, where the search within its limits came nearest to it; the way
  /// still to go from there by the manoeuvre map (0 for a way into the bay).
  bool partial = false;
  float to_go = 0;
  /// Search nodes expanded, and wall-clock seconds the search took.
  int expanded = 0;
  double seconds = 0;
};

/// A hybrid A* search over the truck's own kinematics (the tractor's position and heading and the
/// trailer's heading): arcs forward and in reverse at a few steering angles, collisions against the
/// level's solids with a clearance margin, guided by the free-space distance to the bay and ending
/// where the footprints cover the finish area by more than the level asks.
class PathPlanner {
 public:
  struct Options {
    /// Metres kept between the truck's footprint and any solid.
    float clearance = 0.15f;
    /// The share of sample points over the finish area the end must reach, above the level's own.
    float share_margin = 0.07f;
    /// Nodes to expand before giving up.
    int max_expanded = 300000;
    /// The gear the first metres must be driven in (0: either), and how many metres: to back away
    /// from what the truck ran into.
    int first_direction = 0;
    float first_length = 1.5f;
    /// Changes of gear the way may make, the first from the gear the truck is in (-1: any).
    int max_gear_changes = -1;
    /// When the bay is not reached within the limits, the way to the pose that came nearest to it
    /// (marked partial), if nearer than the start; else nothing.
    bool partial = false;
  };
  /// How far ahead a person plans: nodes at each margin (0: the whole search) and changes of gear (-1:
  /// any). A plan within a horizon ends where it came nearest to the bay when it cannot reach it.
  struct Horizon {
    int nodes = 0;
    int gear_changes = -1;
  };

  PathPlanner(const TruckModel& model, const OccupancyGrid& grid, const ParkingGoal& goal);

  PlannedPath Plan(const TruckPose& start, int start_direction, const Options& options) const;
  /// Plans with a wide margin first, then with smaller ones when nothing is found; first_direction as
  /// in Options. Within a horizon, a way short of the bay is the one, of all margins, that ends
  /// nearest to it, when none reaches it.
  PlannedPath Plan(const TruckPose& start, int start_direction, int first_direction = 0, const Horizon* horizon = nullptr) const;

  /// The smallest clearance (metres, negative inside) of the pose's footprints to the solids.
  float Clearance(const TruckPose& pose) const;

 private:
  /// Clearance, but it stops at the first value below stop_below and returns that one: a check
  /// against a margin needs no more.
  float Clearance(const TruckPose& pose, float stop_below) const;
  /// Each part's cover by discs (Clearance): the disc round the whole part, the discs along it, each
  /// disc's slice of the length and its radius. The shape does not change, so they are made once.
  struct PartDiscs {
    float whole = 0;
    int discs = 1;
    float slice = 0, radius = 0;
  };
  PartDiscs discs_[2];
  /// One search arc in the truck's own frame, summed in double from the model's own step: its
  /// curvature and step (as TruckModel::Move takes them), and the rear axle's way ahead and to the
  /// right of the start heading. An arc is the same from every pose, turned by its heading.
  struct ArcShape {
    float curvature = 0, step = 0;
    int steps = 0;
    double ahead = 0, right = 0;
    /// With a trailer, the hitch at the arc's end (the tractor's turn less the trailer's) for each
    /// trailer angle off the tractor's heading at its start, every kSwingStep from -kSwingRange;
    /// not a number where the hitch on the way folds further than the series reaches.
    std::vector<float> hitch_end;
  };
  /// The trailer's swing over the arc from a start angle, summed step by step as KeyAhead sums it
  /// (the hitch at the end), or not a number where the hitch on the way folds past fold_limit.
  double SwingEnd(const ArcShape& arc, double trailer_start, double fold_limit) const;
  /// The swing's end from the arc's table, between its two nearest entries; not a number outside it.
  static double SwingEndFromTable(const ArcShape& arc, double trailer_start);
  ArcShape arcs_[2][7];  // drive and reverse, seven steering angles each
  /// The search key of the arc's end from pose, without the model's steps, where the end lies clear
  /// of every bin's edge by far more than the float steps can stray; false where it does not.
  bool KeyAhead(const TruckPose& pose, double sin_yaw, double cos_yaw, const ArcShape& arc, int64_t& key) const;
  /// The lines into the bay and the map that leads to them, made at the first plan and kept: the
  /// level's solids do not move.
  void Prepare(const TruckPose& start) const;
  float ReverseCost() const { return model_.shape().has_trailer ? 2.0f : 1.4f; }
  struct Approach {
    TruckPose from, to;
    int direction;
    float cost;
  };
  mutable bool prepared_ = false;
  mutable std::vector<Approach> approaches_;
  mutable std::unique_ptr<ManoeuvreMap> map_;

  const TruckModel& model_;
  const OccupancyGrid& grid_;
  const ParkingGoal& goal_;
};
