/*
 * Holds the unlock table and runs the showroom from the message that opens it to the start of the
 * next level. An opening with a completed row loads the stage, then the truck's module; an opening
 * without one goes straight to Close, which in both cases ends by calling the level loop. Skins
 * pass through two names: skin_name is the one last looked up for an offer, cur_skin_name the one
 * taken, and OnSwitchSkin copies the first to the second. The private flags is_open_, closing_ and
 * stage_loaded_ keep openings and closings from overlapping.
 */
#include "modules/unlock_vehicle/VehicleMallController.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/MaterialItemInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/json/Json.h"
#include "engine/core/Clock.h"
#include "modules/unlock_vehicle/UnlockVehicleLinks.h"
#include "modules/unlock_vehicle/UnlockVehicleNames.h"
#include "presentation/UISystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

using Names = UnlockVehicleNames;
namespace links = unlock_vehicle_links;

VehicleMallController* VehicleMallController::instance = nullptr;

namespace {
// Table progress and the decision to open use SavedLevel, while skin and truck names use
// LiveLevel. Both are 1-based and fall back to level 1 without a save system.
int SavedLevel() { return DockrunSaveSystem::instance ? DockrunSaveSystem::instance->ReadData().level_id : 1; }
int LiveLevel() { return DockrunSaveSystem::instance ? DockrunSaveSystem::instance->level_id : 1; }

std::string VectorText(const engine::Vector3& v) {
  // snprintf cuts text that does not fit and still ends it with a zero, so very large values
  // cannot overrun the buffer.
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buffer;
}
}  // namespace

void VehicleMallController::OnLoaded() {
  instance = this;
  mat_info = game_object()->GetComponentInChildren<MaterialItemInfo>(true);
  auto* info = dynamic_cast<ModuleItemInfo*>(item_info.Get());
  if (!info) throw std::logic_error("unlock_vehicle: the module has no ModuleItemInfo");
  // Without the table, vehicle_configs keeps no rows from here; GetVehicleOnLevel then finds
  // nothing and OnOpenTruckUnlock goes on to the next level without a showroom.
  if (engine::TextAsset* table = info->GetConfigs(Names::truck_unlock_config))
    vehicle_configs = engine::ParseJson<std::vector<VehicleConfig>>(table->text, table->key);
  else
    engine::Log::Warning("unlock_vehicle: no \"truck_unlock_config\"; no skin is ever offered");
  show_truck_point = info->GetPoint(Names::show_truck);
  camera_point = info->GetPoint(Names::camera);
  SetCameraActive(false);

  api_functions.Add(Names::get_truck_pre, [this] { return GetTruckPre(); });
  api_functions.Add(Names::get_truck_skin, [this] { return GetTruckSkin(); });
  api_functions.Add(Names::get_shop_level, [this] { return GetShopLevel(); });
  APISystem::instance->RegistAPI(api_functions.system_name, api_functions.Dispatcher());

  // Both names start from the saved skin, so OnSetSkin can paint a skin taken in an earlier
  // session before any new offer is looked up.
  if (DockrunSaveSystem::instance) {
    const auto [purchased, saved_skin] = DockrunSaveSystem::instance->GetPurchase();
    is_purchase = purchased;
    skin_name = cur_skin_name = saved_skin;
  }
}

void VehicleMallController::OnEnable() {
  if (!MsgSystem::instance) return;
  MsgSystem& msg = *MsgSystem::instance;
  RegistReceiver(msg, Names::open_truck_unlock, this, &VehicleMallController::OnOpenTruckUnlock);
  RegistReceiver(msg, Names::close_truck_unlock, this, &VehicleMallController::OnCloseTruckUnlock);
  RegistReceiver(msg, Names::update_camera_drag, this, &VehicleMallController::OnUpdateCameraDrag);
  RegistReceiver(msg, Names::OnSwitchSkin, this, &VehicleMallController::OnSwitchSkin);
  RegistReceiver(msg, Names::on_set_skin, this, &VehicleMallController::OnSetSkin);
}

// Mirrors OnEnable: a message added there needs its removal here, with the same method, or a
// disabled mall would go on hearing it.
void VehicleMallController::OnDisable() {
  if (!MsgSystem::instance) return;
  MsgSystem& msg = *MsgSystem::instance;
  RemoveReceiver(msg, Names::open_truck_unlock, this, &VehicleMallController::OnOpenTruckUnlock);
  RemoveReceiver(msg, Names::close_truck_unlock, this, &VehicleMallController::OnCloseTruckUnlock);
  RemoveReceiver(msg, Names::update_camera_drag, this, &VehicleMallController::OnUpdateCameraDrag);
  RemoveReceiver(msg, Names::OnSwitchSkin, this, &VehicleMallController::OnSwitchSkin);
  RemoveReceiver(msg, Names::on_set_skin, this, &VehicleMallController::OnSetSkin);
}

void VehicleMallController::Update() {
  // Scaled by the frame time, so the speed does not depend on the frame rate: 5 degrees a second
  // is one full turn in 72 seconds.
  if (is_rotating && camera_point) camera_point->Rotate({0, kTurnSpeed * engine::Time::delta_time(), 0}, true);
}

// Repeats the table past its end and then matches on the row's own level number, not its position.
// With 10 rows, level 23 reads row 3, and level 20 leaves remainder 0, which stands for row 10.
// The first of two rows with the same number wins, and a missing number gives nothing. The table
// is taken to be numbered from 1 to its row count.
std::optional<VehicleConfig> VehicleMallController::GetVehicleOnLevel(int level) const {
  const int n = static_cast<int>(vehicle_configs.size());
  // An empty table has no row for any level (and nothing to take a remainder by).
  if (n == 0) return std::nullopt;
  if (n < level) level %= n;
  const int target = level == 0 ? n : level;
  for (const VehicleConfig& row : vehicle_configs)
    if (row.level == target) return row;
  return std::nullopt;
}

std::string VehicleMallController::SkinNameAt(int level) {
  // The vehicle of the level after `level` (list index `level`) with the suffix of `level`'s row.
  const std::optional<links::LevelLook> next = links::LevelAt(level);
  const std::optional<VehicleConfig> row = GetVehicleOnLevel(level);
  if (!next || !row) return "";
  // The underscore is a contract with OnSetSkin, which cuts the name there to get the vehicle
  // back.
  return next->skin_name + "_" + row->unlock_skin;
}

std::string VehicleMallController::GetSkinName() {
  const std::string name = SkinNameAt(LiveLevel());
  engine::Log::Info("当前皮肤名字:" + name);
  return name;
}

// The argument is ignored; the live level decides, and as list index it points at the level after
// it.
std::string VehicleMallController::GetTruckNameOnLevel(int) {
  const std::optional<links::LevelLook> next = links::LevelAt(LiveLevel());
  return next ? next->truck_name : "";
}

engine::Vector3 VehicleMallController::GetTruckPre() {
  // A level without a row reads as no progress, so a win's panel never meets a missing answer.
  const int level = SavedLevel();
  // Level 1 has no level before it. Without this test, GetVehicleOnLevel(0) would return the
  // table's last row and the progress would start from that row's share.
  const std::optional<VehicleConfig> previous = level > 1 ? GetVehicleOnLevel(level - 1) : std::nullopt;
  const std::optional<VehicleConfig> current = GetVehicleOnLevel(level);
  const engine::Vector3 pre{0, previous ? previous->progress : 0.0f, current ? current->progress : 0.0f};
  engine::Log::Info("当前车辆进度参数：" + VectorText(pre));
  return pre;
}

std::string VehicleMallController::GetTruckSkin() {
  const std::optional<VehicleConfig> row = GetVehicleOnLevel(SavedLevel());
  return row ? row->unlock_skin : std::string();
}

// Looks up to five levels ahead for the point where the offered name changes and returns the level
// before it, used as a list index. If levels 4, 5 and 6 offer the same name and 7 another, level 4
// gives 6, the index of level 7, which is the level SkinNameAt(6) takes its vehicle from. With no
// change in reach, the live level itself is the index, meaning the next level.
int32_t VehicleMallController::GetShopLevel() {
  const int level = LiveLevel();
  const std::string current = SkinNameAt(level);
  for (int k = level + 1; k <= level + 5; ++k)
    if (SkinNameAt(k) != current) return static_cast<int32_t>(k - 1);
  return static_cast<int32_t>(level);
}

// Body and box are looked up and painted independently, so one can change while the other stays.
// When both materials are missing, the warning names only the body's.
void VehicleMallController::SetSkin(engine::MeshRenderer* truck, engine::MeshRenderer* truck_box, const std::string& mat_name) {
  const std::optional<engine::Material> body = mat_info ? mat_info->GetMaterial(mat_name) : std::nullopt;
  const std::optional<engine::Material> box = mat_info ? mat_info->GetMaterial(mat_name + "_box") : std::nullopt;
  if (!body || !box) engine::Log::Warning("vehicle mall: no material \"" + mat_name + (body ? "_box" : "") + "\"; the truck keeps its own");
  if (truck && body) truck->SetMaterial(*body);
  if (truck_box && box) truck_box->SetMaterial(*box);
}

void VehicleMallController::SetSkin(engine::MeshRenderer* truck, engine::MeshRenderer* truck_box) {
  // Stored before painting, whatever the renderers or the material list can do with it, because
  // OnSwitchSkin takes and saves this name as the offer.
  skin_name = GetSkinName();
  SetSkin(truck, truck_box, skin_name);
}

void VehicleMallController::SetCameraActive(bool active) {
  if (camera_point) camera_point->game_object()->SetActive(active);
}

void VehicleMallController::OnOpenTruckUnlock(bool next) {
  if (is_open_) return;  // one showroom at a time
  const int level = SavedLevel();
  is_next = next;
  const std::optional<VehicleConfig> row = GetVehicleOnLevel(level);
  // Set even when no offer is due, so a second message is ignored until Close has finished and the
  // level loop is not called twice.
  is_open_ = true;
  closing_ = false;
  stage_loaded_ = false;
  // The margin lets a share a little under 1 count as complete: 0.9995 opens the showroom, 0.99
  // does not. Replaying a level never opens it, even with a full row.
  if (!(next && row && row->progress >= 0.999f)) {
    StartRoutine(Close());
    return;
  }
  UISystem::ShowUI(Names::unlock_panel, true);
  SetCameraActive(true);
  // The load can finish after this object is gone, so the callbacks hold a handle and check it
  // instead of capturing this.
  engine::Handle<VehicleMallController> self(this);
  links::LoadMallStage(
      [self] {
        VehicleMallController* mall = self.Get();
        if (!mall || !mall->is_open_) return;
        // Tells Close that there is a stage to unload and wait for.
        mall->stage_loaded_ = true;
        if (DockrunReportSystem::Instance) DockrunReportSystem::Instance->ProgressUnLockvehicle();
        mall->is_rotating = true;
        if (ModuleSystem::instance)
          ModuleSystem::instance->LoadModule(Names::unlock_ + mall->GetTruckNameOnLevel(0));
        links::FadeIn();
      },
      [self](const std::string& why) {
        // Without its showroom the offer cannot be made: the player goes on as after a level without one.
        VehicleMallController* mall = self.Get();
        // The closing_ test keeps a failure that arrives during a close from starting a second
        // Close. stage_loaded_ is still false here, so Close skips the unload.
        if (!mall || !mall->is_open_ || mall->closing_) return;
        engine::Log::Error("vehicle mall: " + why + "; the showroom is skipped");
        mall->StartRoutine(mall->Close());
      });
}

void VehicleMallController::OnCloseTruckUnlock() {
  // A close with no showroom open (or one already closing) would build a level twice.
  if (!is_open_ || closing_) return;
  StartRoutine(Close());
}

// Unloads the stage if there is one, puts the level's controls back in place of the unlock panel,
// and then goes on with the level loop. It serves the ordinary close, the opening without an offer
// and the failed load alike.
engine::Routine VehicleMallController::Close() {
  closing_ = true;
  is_rotating = false;
  // Shared: the unload may finish after this routine was stopped with its object.
  auto unloaded = std::make_shared<bool>(false);
  if (stage_loaded_) {
    links::UnloadMallStage([unloaded] { *unloaded = true; });
    // A plain pointer: GCC 12 destroys the temporaries of a co_await operand twice, which would
    // drop a shared_ptr captured there early.
    const bool* done = unloaded.get();
    // The routine's own shared_ptr keeps the flag alive during the wait. If the unload has already
    // called back, the flag is true by now.
    co_await engine::WaitUntil([done] { return *done; });
  } else {
    co_await engine::WaitFrame();
  }
  UISystem::ShowUI(Names::truck_control_ui, true);
  UISystem::ShowUI(Names::unlock_panel, false);
  SetCameraActive(false);
  // The flags are cleared before the level loop is called, so an opening message sent from inside
  // that call is not turned away.
  is_open_ = false;
  closing_ = false;
  stage_loaded_ = false;
  links::ShopLoadNextLevel(is_next);
}

void VehicleMallController::OnUpdateCameraDrag(engine::Vector3 drag) {
  // A drag ends the automatic turning, which starts again when the next showroom has loaded.
  is_rotating = false;
  if (!camera_point) return;
  engine::Vector3 e = camera_point->local_euler_angles();
  // With a frame time of 0.02 s, a 20 pixel move turns the rig 20 * 0.02 * 10 = 4 degrees.
  e.y += drag.x * engine::Time::delta_time() * kDragFactor;
  camera_point->SetLocalEulerAngles(e);
}

void VehicleMallController::OnSwitchSkin(bool taken) {
  // Declining leaves an earlier skin in force, both here and in the save.
  if (!taken) return;
  is_purchase = true;
  cur_skin_name = skin_name;
  if (DockrunSaveSystem::instance) DockrunSaveSystem::instance->SetPurchase(true, skin_name);
}

void VehicleMallController::OnSetSkin(engine::MeshRenderer* truck, engine::MeshRenderer* box) {
  // List index is level number minus one, so this is the level being played, unlike the offer's
  // lookups, which read the one after it.
  const std::optional<links::LevelLook> level = links::LevelAt(LiveLevel() - 1);
  const std::string vehicle = level ? level->skin_name : "";
  engine::Log::Info("车辆名字：" + vehicle + " 皮肤名字：" + cur_skin_name + " 皮肤名字2：" + skin_name);
  // Everything before the first underscore is the vehicle: "van_red" gives "van", and a name
  // without an underscore is kept whole. A vehicle's skin_name must therefore contain no
  // underscore itself, or its taken skin would never match.
  const std::string taken_vehicle = cur_skin_name.substr(0, cur_skin_name.find('_'));
  if (is_purchase && taken_vehicle == vehicle) SetSkin(truck, box, cur_skin_name);
}

engine::ParentFieldsReflected VehicleMallController::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = ModuleItem::ReflectFields(v);
  DOCKRUN_FIELD(v, vehicle_configs);
  DOCKRUN_FIELD(v, show_truck_point);
  DOCKRUN_FIELD(v, camera_point);
  DOCKRUN_FIELD(v, mat_info);
  DOCKRUN_FIELD(v, is_next);
  DOCKRUN_FIELD(v, is_purchase);
  DOCKRUN_FIELD(v, skin_name);
  DOCKRUN_FIELD(v, cur_skin_name);
  DOCKRUN_FIELD(v, is_rotating);
  return parents;
}
