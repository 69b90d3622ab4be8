#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Reflect.h"

/// The road-point module's mode and sampling distance ("roadpoint_config").
struct IsWriteInfo {
  /// True: record the driven route as a reference; false: report against the reference.
  bool is_write = false;
  /// World units travelled between two samples.
  float interval = 0;
  void Reflect(engine::FieldVisitor& v);
};

/// One sample of a route, relative to the truck's start position (world x and z, units).
struct LoadPointConfig {
  /// The sample's number, from 1.
  int32_t point_times = 0;
  float point_x = 0, point_y = 0;
  void Reflect(engine::FieldVisitor& v);
};

/// One reported sample with its distance to the reference route.
struct ReportConfig {
  int32_t point_times = 0;
  float point_x = 0, point_y = 0, point_offset = 0;
};

/// How far a sample strays from a route and how far a level's samples strayed on the whole.
namespace RoadPoints {
/// Offset of a sample from a route with no points.
constexpr float kNoRoute = 999;
/// The smallest distance in the plane from (px, py) to a point of the route; kNoRoute for none.
float NearestOffset(const std::vector<LoadPointConfig>& route, float px, float py);
/// The mean offset of the samples; 0 when there are none.
float AverageOffset(const std::vector<ReportConfig>& samples);
}  // namespace RoadPoints
