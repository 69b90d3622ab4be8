/*
 * Follows the truck from rig to stop and turns its path into samples. SetTruckRig resets the state
 * and notes the start position, Update adds up the distance driven, and Sample passes the position
 * relative to that start to Record or Report. Both share truck_moves: Report measures against the
 * route loaded there, Record appends to it. StopTruckRig then stores the mean of what Report
 * gathered. With record_folder set, the win and defeat messages decide whether the recorded route
 * is written.
 */
#include "modules/truck_report_logic/TruckReportLogic.h"

#include <cctype>
#include <stdexcept>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Files.h"
#include "engine/core/Clock.h"
#include "modules/level_system/LevelConfig.h"
#include "modules/level_system/LevelSystem.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "modules/truck_report_logic/TruckReportLogicNames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

TruckReportLogic* TruckReportLogic::instance = nullptr;
std::string TruckReportLogic::record_folder;

namespace {
using Names = TruckReportLogicNames;

// Goes from the "truck_system" module's current truck to its "truck" point and takes the Rigidbody
// there. A missing link on the way gives null, which Update and Sample treat as nothing to follow.
engine::Rigidbody* CurrentTruckBody() {
  engine::GameObject* object = Call(TruckSystemNames::get_current_truck);
  CommonInfo* info = object ? object->GetComponent<CommonInfo>() : nullptr;
  engine::Transform* body = info ? info->GetPoint("truck") : nullptr;
  return body ? body->game_object()->GetComponent<engine::Rigidbody>() : nullptr;
}

float Now() { return engine::Time::realtime_since_startup(); }
}  // namespace

// Two trailing digits win, so "level_12" gives 12. "level_7" ends in "_7", fails that test and
// falls through to the search for the last run of digits, which gives 7.
int32_t TruckReportLogic::LevelNumberOfElements(const std::string& name) {
  const size_t n = name.size();
  if (n >= 2 && std::isdigit(static_cast<unsigned char>(name[n - 2])) && std::isdigit(static_cast<unsigned char>(name[n - 1])))
    return std::stoi(name.substr(n - 2));
  // Elements named "level_07_elements" carry the number inside the name.
  size_t end = name.find_last_of("0123456789");
  if (end == std::string::npos) return 0;
  // For "level_07_elements" end stops on the 7 and begin walks back to the 0, so the run is "07"
  // and the result 7.
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1]))) --begin;
  // At most nine digits are kept, because 999999999 still fits an int32_t while a longer run could
  // make std::stoi throw.
  const std::string digits = name.substr(begin, std::min<size_t>(end + 1 - begin, 9));
  return std::stoi(digits);
}

std::shared_ptr<LevelConfig> TruckReportLogic::cur_level_config() const {
  if (!LevelSystem::instance || !DockrunSaveSystem::instance) return nullptr;
  const int32_t level_id = DockrunSaveSystem::instance->level_id;
  // Level ids count from 1 and the configurations from 0, so id 1 reads index 0. The test comes
  // before the cast, since id 0 would otherwise turn into a huge size_t.
  return level_id >= 1 ? LevelSystem::instance->GetLevelConfig(static_cast<size_t>(level_id - 1)) : nullptr;
}

int32_t TruckReportLogic::cur_level_id() const {
  const std::shared_ptr<LevelConfig> config = cur_level_config();
  if (!config) return 0;
  const int32_t n = LevelNumberOfElements(config->elements_prefabs);
  // 0 doubles as the answer for "no configuration" and "no number in the name"; only the second is
  // logged.
  if (n == 0) engine::Log::Warning("truck_report_logic: the elements '" + config->elements_prefabs + "' name no level number");
  return n;
}

void TruckReportLogic::OnLoaded() {
  instance = this;
  LoadWriteInfo();
  // This must follow LoadWriteInfo, which replaces the whole of write_info and would undo the
  // forced recording mode.
  if (!record_folder.empty()) write_info.is_write = true;
  MsgSystem* bus = MsgSystem::instance;
  if (!bus) return;
  RegistReceiver(*bus, Names::set_truck_rig, this, &TruckReportLogic::SetTruckRig);
  RegistReceiver(*bus, Names::stop_truck_rig, this, &TruckReportLogic::StopTruckRig);
  // Win and defeat matter only for a route held back until the level is won, so they are heard
  // only when a record folder is set.
  if (!record_folder.empty()) {
    RegistReceiver(*bus, TruckGameLogicNames::game_win, this, &TruckReportLogic::OnGameWin);
    RegistReceiver(*bus, LevelSystemNames::game_defeat, this, &TruckReportLogic::OnGameDefeat);
  }
}

void TruckReportLogic::LoadWriteInfo() {
  const auto* info = dynamic_cast<const ModuleItemInfo*>(item_info.Get());
  engine::TextAsset* text = info ? info->GetConfigs(Names::roadpoint_config) : nullptr;
  if (!text) throw std::runtime_error("truck_report_logic: no \"roadpoint_config\" configuration");
  write_info = engine::ParseJson<IsWriteInfo>(text->text, text->key);
  // Written as a negated comparison so that a not-a-number interval is refused along with zero and
  // negative ones. Update relies on this: with an interval of 0 it would sample on every frame.
  if (!(write_info.interval > 0))
    throw std::runtime_error(text->key + ": \"interval\" must be above 0, not " + std::to_string(write_info.interval));
}

std::vector<LoadPointConfig> TruckReportLogic::LoadRoute(int32_t level) const {
  const auto* info = dynamic_cast<const ModuleItemInfo*>(item_info.Get());
  engine::TextAsset* text = info ? info->GetConfigs(Names::level_point_ + std::to_string(level)) : nullptr;
  // A level without a route isn't an error: the empty list makes NearestOffset return kNoRoute, so
  // its samples are reported with an offset of 999.
  if (!text) return {};
  return engine::ParseJson<std::vector<LoadPointConfig>>(text->text, text->key);
}

// Each call starts a new attempt, so what the last one left in the distance, index, route and
// spoiled flag is cleared before the mode is looked at.
void TruckReportLogic::SetTruckRig() {
  truck_rigidbody = engine::Handle<engine::Rigidbody>(CurrentTruckBody());
  truck_distance = 0;
  truck_index = 0;
  start_time = Now();
  truck_moves.clear();
  is_trucking = true;
  engine::Rigidbody* body = truck_rigidbody.Get();
  // Without a body the origin falls back to a zero vector. It isn't used then, because Update
  // returns early while the handle is empty.
  coordinate_offset = body ? body->transform()->position() : engine::Vector3();
  attempt_spoiled_ = false;
  if (write_info.is_write) {
    // The level is noted at the start of the drive, and OnGameWin names the file by this number
    // instead of asking for the current level again.
    recording_level_ = cur_level_id();
    return;
  }
  const int32_t n = cur_level_id();
  // The Chinese text says "level number currently determined".
  engine::Log::Info("当前判定关卡数：" + std::to_string(n));
  truck_moves = LoadRoute(n);
  report_config.clear();
}

void TruckReportLogic::StopTruckRig() {
  is_trucking = false;
  // In recording mode Report doesn't run, so no samples are added to report_config; AverageOffset
  // gives 0 for an empty list.
  if (DockrunSaveSystem::instance) DockrunSaveSystem::instance->average_roadoffset = RoadPoints::AverageOffset(report_config);
}

void TruckReportLogic::Update() {
  engine::Rigidbody* body = truck_rigidbody.Get();
  if (!is_trucking || !body) return;
  // Distance is speed times frame time, so it grows along the path driven, also in reverse. At 8
  // units a second and 0.125 s a frame it gains 1 unit a frame, and an interval of 5 is reached on
  // the fifth frame.
  truck_distance += body->velocity().Magnitude() * engine::Time::delta_time();
  if (truck_distance < write_info.interval) return;
  // The count restarts from 0 and drops what went beyond the interval, so one frame yields at most
  // one sample however far the truck moved.
  truck_distance = 0;
  // Raised before sampling, so the first sample carries number 1.
  ++truck_index;
  Sample();
}

void TruckReportLogic::Sample() {
  engine::Rigidbody* body = truck_rigidbody.Get();
  if (!body) return;
  const engine::Vector3 at = body->transform()->position();
  // The plane of the route is the ground: world z goes into what the samples call y, and height is
  // left out.
  const float px = at.x - coordinate_offset.x, py = at.z - coordinate_offset.z;
  if (write_info.is_write)
    Record(px, py);
  else
    Report(px, py);
}

std::string TruckReportLogic::RouteJson(const std::vector<LoadPointConfig>& route) {
  // Reflect is not a const method, so the writer works on a copy and the caller's route stays
  // const.
  std::vector<LoadPointConfig> copy = route;
  return engine::WriteIndentedJson(copy);
}

void TruckReportLogic::WriteRoute(const std::string& folder, int32_t level) const {
  const std::string path = engine::Files::Join(folder, Names::level_point_ + std::to_string(level) + ".json");
  engine::Files::WriteAtomic(path, RouteJson(truck_moves));
}

void TruckReportLogic::Record(float px, float py) {
  truck_moves.push_back({truck_index, px, py});
  // With a folder of its own the route is written once the level is won.
  if (!record_folder.empty()) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  // The whole route so far is written again at each sample, so the file is complete up to the
  // latest point even if the drive is never finished.
  WriteRoute(engine::Files::Join(e->paths().application_data, kRouteFolder), cur_level_id());
}

void TruckReportLogic::Report(float px, float py) {
  const float offset = RoadPoints::NearestOffset(truck_moves, px, py);
  // The report call below is passed no values, so the sample is put into the save record first.
  if (DockrunSaveSystem* save = DockrunSaveSystem::instance) {
    save->point_times = truck_index;
    save->point_x = px;
    save->point_y = py;
    save->point_offset = offset;
  }
  report_config.push_back({truck_index, px, py, offset});
  if (DockrunReportSystem::Instance) DockrunReportSystem::Instance->GvraPriGameRoadpoint();
}

// The spoiled flag stays set from a defeat until the next SetTruckRig, so winning after a revive
// writes nothing.
void TruckReportLogic::OnGameWin() {
  // A route through a lost attempt (a revive goes on unsampled) is no reference.
  if (attempt_spoiled_ || recording_level_ <= 0 || truck_moves.empty()) {
    engine::Log::Warning("truck_report_logic: level " + std::to_string(recording_level_) + " won without a whole route; none written");
    return;
  }
  WriteRoute(record_folder, recording_level_);
  engine::Log::Info("truck_report_logic: route of level " + std::to_string(recording_level_) + " written, " +
                    std::to_string(truck_moves.size()) + " points");
}

void TruckReportLogic::OnDestroy() {
  // Cleared only while it still points here; a module loaded later has already put itself in its
  // place and must keep it.
  if (instance == this) instance = nullptr;
}

engine::ParentFieldsReflected TruckReportLogic::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = ModuleItem::ReflectFields(v);
  DOCKRUN_FIELD(v, write_info);
  DOCKRUN_FIELD(v, truck_distance);
  DOCKRUN_FIELD(v, truck_index);
  DOCKRUN_FIELD(v, is_trucking);
  return parents;
}
