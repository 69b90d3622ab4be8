#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "modules/truck_report_logic/RoadPoints.h"
#include "runtime/ModuleSystem.h"
#include "runtime/Variant.h"

namespace engine {
class Rigidbody;
}
struct LevelConfig;

/// The module "truck_report_logic": follows the truck from "set_truck_rig" to "stop_truck_rig",
/// samples its position every `interval` units travelled and, in reporting mode, reports each sample
/// with its distance to the level's reference route ("level_point_" + n) and stores the mean for the
/// level's result; in recording mode it writes the driven route as the level's reference instead.
class TruckReportLogic : public ModuleItem {
 public:
  static TruckReportLogic* instance;
  /// When set (before the module loads), every level won in one clean attempt writes its driven
  /// route as "level_point_" + n + ".json" into this folder, whatever "roadpoint_config" says.
  static std::string record_folder;
  /// The folder, under the application data folder, that recording mode writes the routes into.
  static constexpr const char* kRouteFolder = "modules/truck_report_logic";

  engine::Handle<engine::Rigidbody> truck_rigidbody;
  /// The body's position when following started; samples are relative to it.
  engine::Vector3 coordinate_offset;
  IsWriteInfo write_info;
  /// Reporting: the reference route. Recording: the route driven so far.
  std::vector<LoadPointConfig> truck_moves;
  std::vector<ReportConfig> report_config;
  /// Units travelled since the last sample.
  float truck_distance = 0;
  int32_t truck_index = 0;
  /// Seconds since the app started, when following started.
  float start_time = 0;
  bool is_trucking = false;

  /// The level number of the current level's elements: their name's last two characters when they
  /// are digits, else the name's last run of digits; 0 (no route) when it has none.
  int32_t cur_level_id() const;
  /// The configuration of the save record's level, or null.
  std::shared_ptr<LevelConfig> cur_level_config() const;
  /// The number an elements name stands for (see cur_level_id).
  static int32_t LevelNumberOfElements(const std::string& elements_name);

  void OnLoaded() override;
  /// Reads "roadpoint_config"; raises naming it when it is missing or malformed.
  void LoadWriteInfo();
  /// The reference route of level n from its setting; empty when the level has none.
  std::vector<LoadPointConfig> LoadRoute(int32_t level) const;
  /// Starts following the current truck.
  void SetTruckRig();
  /// Stops following and stores the mean offset in the save record.
  void StopTruckRig();
  /// Takes one sample at the body's current position.
  void Sample();
  /// The route file's text: the points as indented JSON.
  static std::string RouteJson(const std::vector<LoadPointConfig>& route);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Record(float px, float py);
  void Report(float px, float py);
  void WriteRoute(const std::string& folder, int32_t level) const;
  void OnGameWin();
  void OnGameDefeat() { attempt_spoiled_ = true; }
  // Recording for record_folder: the level being recorded and whether its attempt was lost once.
  int32_t recording_level_ = 0;
  bool attempt_spoiled_ = false;
};
