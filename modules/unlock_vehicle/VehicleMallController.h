#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/core/Routine.h"
#include "modules/unlock_vehicle/UnlockVehicleNames.h"
#include "modules/unlock_vehicle/VehicleConfig.h"
#include "runtime/APISystem.h"
#include "runtime/ModuleSystem.h"

class MaterialItemInfo;
namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

/// The module "unlock_vehicle": the unlock table, the showroom that opens when a win completes a
/// row's progress, the skin taken there, and that skin painted on later trucks of its vehicle.
class VehicleMallController : public ModuleItem {
 public:
  static VehicleMallController* instance;

  std::vector<VehicleConfig> vehicle_configs;
  engine::Handle<engine::Transform> show_truck_point;
  /// The showroom camera rig, active only while the mall is open.
  engine::Handle<engine::Transform> camera_point;
  engine::Handle<MaterialItemInfo> mat_info;
  bool is_next = false;
  bool is_purchase = false;
  std::string skin_name;
  std::string cur_skin_name;
  bool is_rotating = false;
  APIFunctionTable api_functions{UnlockVehicleNames::vehicle_system};

  /// Degrees per second the showroom turns on its own, and per pixel-second of a drag.
  static constexpr float kTurnSpeed = 5.0f;
  static constexpr float kDragFactor = 10.0f;

  void OnLoaded() override;

  /// Paints mat_name on the truck's first material and mat_name + "_box" on the box; a material the
  /// list lacks leaves that renderer as it is (logged).
  void SetSkin(engine::MeshRenderer* truck, engine::MeshRenderer* truck_box, const std::string& mat_name);
  /// SetSkin with skin_name := GetSkinName().
  void SetSkin(engine::MeshRenderer* truck, engine::MeshRenderer* truck_box);
  /// The full name of the skin on offer for the level after the saved one; "" when that level or
  /// its row is missing.
  std::string GetSkinName();
  /// The row for a level, the table repeating; nothing for an empty table or a gap.
  std::optional<VehicleConfig> GetVehicleOnLevel(int level) const;
  /// The truck of the level after the saved one ("" past the level list).
  std::string GetTruckNameOnLevel(int level);
  /// True while the showroom is open (from an offer to the end of the closing routine).
  bool is_open() const { return is_open_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;

 private:
  std::string SkinNameAt(int level);
  engine::Vector3 GetTruckPre();
  std::string GetTruckSkin();
  int32_t GetShopLevel();
  void OnOpenTruckUnlock(bool next);
  void OnCloseTruckUnlock();
  void OnUpdateCameraDrag(engine::Vector3 drag);
  void OnSwitchSkin(bool taken);
  void OnSetSkin(engine::MeshRenderer* truck, engine::MeshRenderer* box);
  void SetCameraActive(bool active);
  engine::Routine Close();
  bool is_open_ = false;
  bool stage_loaded_ = false;
  bool closing_ = false;
};
