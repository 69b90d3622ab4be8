#pragma once
#include <string>
#include <vector>

#include "autopilot/TruckModel.h"
#include "workshop/LevelDocument.h"

/// The palette's key of the signal-light crossing, which is made here rather than from a template.
inline constexpr const char* kCrossingKey = "crossing";
/// The elements' object a crossing is, and the named point the game finds its light by.
inline constexpr const char* kCrossingName = "crossing";
inline constexpr const char* kCrossingPoint = "signal_light";
/// The air walls beside the course that close the road's ends ("bounds/road_0", ...) go with it.
inline constexpr const char* kRoadWallPrefix = "road_";

/// A new crossing at the pose, as the shipped crossing levels lay theirs out: a 68 m road along its
/// x with edges, a dashed centre and stop lines 10 m across the course, two signal heads beside an 8 m
/// course (red lit at the start), the car hidden at the road's west end, bound for its east end, at
/// 8 m/s on phases of 13 s.
CrossingPart NewCrossing(GroundPose pose);

/// Where the crossing's car runs: from its start to its end, world metres.
struct CarWay {
  double from_x = 0, from_z = 0, to_x = 0, to_z = 0;
};
CarWay CrossingCarWay(const CrossingPart& crossing);
/// The road's rectangle on the ground, world metres.
GroundRect CrossingRoad(const CrossingPart& crossing);
/// The templates placed inside the crossing (posts, lines, the car), where they stand in the world.
std::vector<PlacedPart> CrossingPieces(const CrossingPart& crossing);
/// A point of the crossing's own space (x, z) in the world.
GroundPose CrossingToWorld(const CrossingPart& crossing, GroundPose local);
