/*
 * Decides when a level is won or lost by measuring how much of the truck stands over the finish
 * area. StartGameLogic gathers corner points of the truck's parts; control messages set
 * is_truck_moving, and while it is set Update casts rays down from a jittered grid on each part
 * and compares the share that hit with currentProgress. Reaching it runs GameFinish and then the
 * timed FinishSequence, which ends in GameWin; the level system's defeat message goes to
 * GameDefeat instead. is_finsh blocks a second finish until a revive or SetIsFinshFalse clears it.
 */
#include "modules/truck_game_logic/TruckGameLogic.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/LevelFlowNames.h"
#include "DockrunSDK/LevelServiceLinks.h"
#include "EndPointProgress/EndPointProgressController.h"
#include "EndPointProgress/EndPointProgressUIController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "modules/audio_logic/AudioLogicNames.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "modules/truck_report_logic/TruckReportLogicNames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "modules/vibrate_logic/VibrateLogicNames.h"
#include "presentation/UIItem.h"
#include "presentation/UISystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

namespace {

using Names = TruckGameLogicNames;

void PlayEffect(const char* sound) { Send(AudioLogicNames::PlayEffect, Content({sound})); }

CommonInfo* InfoOf(engine::GameObject* g) { return g ? g->GetComponent<CommonInfo>() : nullptr; }

engine::GameObject* PointObject(CommonInfo* info, const char* name) {
  engine::Transform* t = info ? info->GetPoint(name) : nullptr;
  return t ? t->game_object() : nullptr;
}

void StopParticles(CommonInfo* truck, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (engine::GameObject* g = PointObject(truck, name))
      if (auto* p = g->GetComponent<engine::ParticleSystem>()) p->Stop();
}

void HideProgressBar() {
  if (EndPointProgressUIController::Instance) EndPointProgressUIController::Instance->ChangeUI(false);
}

void ReportResult(const char* result) {
  if (DockrunSaveSystem::instance) DockrunSaveSystem::instance->result = result;
  if (DockrunReportSystem::Instance) DockrunReportSystem::Instance->ProgressResult();
}

// The finish area's layers, looked up once a measurement; no layer without a physics world.
engine::QueryFilter FinishAreaFilter(engine::PhysicsWorld* physics) {
  // With no physics world the mask stays 0, and the callers test for 0 before they touch the
  // world, so that test is also their null check.
  engine::QueryFilter filter;
  filter.layer_mask = physics ? physics->layers().GetMask({Names::finish_area_layer}) : 0;
  return filter;
}

constexpr const char* kReverseLights[] = {"back_left_trail_light", "back_right_trail_light", "fornt_right_trail_light",
                                          "fornt_left_trail_light"};

}  // namespace

void TruckGameLogic::OnLoaded() {
  // The entries capture this directly; calls come to them through the handler below, which first
  // checks the handle and answers with an empty Variant once this object is gone.
  api_functions.Add(Names::start_game_logic, [this] { StartGameLogic(); });
  api_functions.Add(Names::get_in_finish_area_percent, [this] { return GetInFinishAreaPercent(); });
  api_functions.Add(Names::set_is_finsh_false, [this] { SetIsFinshFalse(); });
  // Only clears, whatever the name says: the controls call it when the player picks reverse.
  api_functions.Add(Names::set_is_move_truck, [this] { is_truck_moving = false; });
  if (!APISystem::instance) throw std::logic_error("truck_game_logic: no APISystem to register with");
  engine::Handle<TruckGameLogic> self(this);
  APISystem::instance->RegistAPI(Names::system, [self](const std::string& function, const ContentArray& param) {
    TruckGameLogic* s = self.Get();
    return s ? s->OnCameraControlSystemAPI(function, param) : Variant();
  });
  if (!MsgSystem::instance) throw std::logic_error("truck_game_logic: no MsgSystem to register with");
  MsgSystem& msgs = *MsgSystem::instance;
  using Controls = TruckControlUINames;
  RegistReceiver(msgs, Controls::truck_control_ui_on_touch_begin, this, &TruckGameLogic::OnOperate);
  RegistReceiver(msgs, Controls::truck_control_ui_on_drag_begin, this, &TruckGameLogic::OnOperate);
  RegistReceiver(msgs, Controls::truck_control_ui_on_drag, this, &TruckGameLogic::OnOperate);
  RegistReceiver(msgs, Controls::truck_control_ui_on_touch_finish, this, &TruckGameLogic::OnRelease);
  RegistReceiver(msgs, Controls::truck_control_ui_on_drag_finish, this, &TruckGameLogic::OnRelease);
  RegistReceiver(msgs, LevelSystemNames::game_defeat, this, &TruckGameLogic::GameDefeat);
  RegistReceiver(msgs, GameUINames::game_ui_on_revive_game, this, &TruckGameLogic::GameRevive);
}

Variant TruckGameLogic::OnCameraControlSystemAPI(const std::string& function, const ContentArray& param) {
  return api_functions.Dispatch(function, param);
}

// is_truck_moving gates both the measuring and the finish check, so it means that the player is at
// the controls and not that the truck has speed: a truck rolling on after release is not measured
// and cannot finish.
void TruckGameLogic::OnOperate() { is_truck_moving = true; }
void TruckGameLogic::OnRelease() { is_truck_moving = false; }
void TruckGameLogic::GameRevive() { is_finsh = false; }

void TruckGameLogic::SetIsFinshFalse() {
  StopFinishSequence();
  is_finsh = false;
  Send(Names::game_state, false);
}

void TruckGameLogic::StopFinishSequence() {
  // A show still running from the level being left must not declare the next one won.
  if (!finish_sequence_.done()) StopRoutine(finish_sequence_);
  finish_sequence_ = {};
}

void TruckGameLogic::StartGameLogic() {
  StopFinishSequence();
  engine::GameObject* truck = Call(TruckSystemNames::get_current_truck);
  if (EndPointProgressController::Instance) {
    const int32_t level = DockrunSaveSystem::instance ? DockrunSaveSystem::instance->level_id : 1;
    // currentProgress is a share that CheckIsGameFinish multiplies by 100, so 0.9 asks for 90
    // percent. Without the controller the earlier value stays.
    currentProgress = EndPointProgressController::Instance->GetProgress(level);
  }
  // Emptied before the early return below, so a level without a truck reads 0 percent instead of
  // the last truck's share.
  truck_points.clear();
  in_finish_area_count = 0;
  CommonInfo* info = InfoOf(truck);
  if (!info) return;
  for (const Points& p : info->points) {
    const bool part = p.point_name.starts_with("truck") || p.point_name.starts_with("trailer");
    if (part && p.point.Get()) BuildTruckPoint(p.point.Get());
  }
}

void TruckGameLogic::BuildTruckPoint(engine::Transform* part) {
  engine::Transform* point = part ? part->Find("point") : nullptr;
  if (!point) return;
  // A part counts only with all four corners, though the sampling uses three. One left out also
  // leaves the total that GetInFinishAreaPercent divides by, so it does not hold the share down.
  TruckPoints corners{point->Find("front_l"), point->Find("front_r"), point->Find("back_l"), point->Find("back_r")};
  if (corners.front_l && corners.front_r && corners.back_l && corners.back_r) truck_points.push_back(corners);
}

// The arrow is set after the count because it shows while no sampled point is over the area.
// CheckIsGameFinish refreshes current_elements_commoninfo last, so the arrow handled here belongs
// to elements found on an earlier frame.
void TruckGameLogic::Update() {
  CheckFinishArea();
  if (CommonInfo* elements = current_elements_commoninfo.Get())
    if (engine::GameObject* arrow = PointObject(elements, "arrow")) arrow->SetActive(in_finish_area_count <= 0);
  if (is_truck_moving) CheckIsGameFinish();
}

// While these conditions fail, the count keeps its last value, and with it the arrow and the
// percent. The first corner's handle tells whether the measured truck still exists.
void TruckGameLogic::CheckFinishArea() {
  if (is_truck_moving && !truck_points.empty() && truck_points.front().front_l.Get()) CheckInFinishCount();
}

// Lays the grid from the front-left corner along the front edge and the left side; the fourth
// corner follows from these three, which takes the part for a parallelogram.
bool TruckGameLogic::SamplePoints(const TruckPoints& part, std::array<engine::Vector3, kPointsPerPart>& out) const {
  const std::vector<engine::Vector2>& jitter = Jitter();
  engine::Transform *fl_t = part.front_l.Get(), *fr_t = part.front_r.Get(), *bl_t = part.back_l.Get();
  if (!fl_t || !fr_t || !bl_t) return false;
  const engine::Vector3 fl = fl_t->position(), fr = fr_t->position(), bl = bl_t->position();
  const float width = (fr - fl).Magnitude(), length = (bl - fl).Magnitude();
  // An edge too short to have a direction gives a zero vector, so the points fall together along
  // it rather than becoming NaN.
  const engine::Vector3 across = width > 1e-5f ? (fr - fl) / width : engine::Vector3{};
  const engine::Vector3 along = length > 1e-5f ? (bl - fl) / length : engine::Vector3{};
  // k numbers the points column by column and serves both the offset table and out, so each point
  // keeps its own offset from one frame to the next.
  for (int i = 0; i < kColumns; ++i) {
    for (int j = 0; j < kRows; ++j) {
      // A short table (bad data) leaves the remaining points on the plain grid.
      const size_t k = static_cast<size_t>(i * kRows + j);
      const engine::Vector2 d = k < jitter.size() ? jitter[k] : engine::Vector2{};
      // Offsets are in grid steps. If there were 5 columns over a width of 2, column 3 with an
      // offset of 0.2 would lie 2 * 3.2 / 4 = 1.6 from the left corner.
      const engine::Vector3 p = fl + across * (width * (d.x + i) / (kColumns - 1));
      out[k] = p + along * (length * (d.y + j) / (kRows - 1));
    }
  }
  return true;
}

// A cheap test before the rays: false is meant to be certain, true only means that they must be
// cast. The box it asks about therefore has to hold every point SamplePoints can produce, and a
// change to that grid needs the same change here.
bool TruckGameLogic::MayBeOverFinishArea(const TruckPoints& part, const JitterRange& jitter,
                                         engine::PhysicsWorld& physics, const engine::QueryFilter& filter) const {
  engine::Transform *fl_t = part.front_l.Get(), *fr_t = part.front_r.Get(), *bl_t = part.back_l.Get();
  if (!fl_t || !fr_t || !bl_t) return false;
  // The grid's places across and along as shares of the edges: the columns' and rows' own plus the
  // table's offsets.
  const float s[2] = {jitter.min.x / (kColumns - 1), (jitter.max.x + kColumns - 1) / (kColumns - 1)};
  // If there were 5 rows and offsets from -0.5 to 0.5, the shares would run from -0.125 to 1.125,
  // a little beyond both edges.
  const float t[2] = {jitter.min.y / (kRows - 1), (jitter.max.y + kRows - 1) / (kRows - 1)};
  const engine::Vector3 fl = fl_t->position(), fr = fr_t->position(), bl = bl_t->position();
  engine::Vector3 min = fl, max = fl;
  for (float a : s)
    for (float b : t) {
      // Points depend linearly on the two shares, so the four combinations of extremes bound all
      // those in between.
      const engine::Vector3 c = fl + (fr - fl) * a + (bl - fl) * b;
      min = engine::Vector3::Min(min, c);
      max = engine::Vector3::Max(max, c);
    }
  // Values the comparisons cannot order (bad data) leave the question to the rays themselves.
  if (!std::isfinite(min.x + min.y + min.z + max.x + max.y + max.z)) return true;
  // The points themselves round in their own way, by far less than this.
  const float far = std::max({std::fabs(min.x), std::fabs(min.y), std::fabs(min.z), std::fabs(max.x),
                              std::fabs(max.y), std::fabs(max.z)});
  const float m = 0.001f + 1e-5f * far;
  const engine::Vector3 margin{m, m, m};
  // The lower end is pushed along kDown by the ray's length so that the box covers the rays' whole
  // paths and not just where they start.
  return physics.MayHitWithin(min - margin + kDown * kRayLength, max + margin, filter);
}

const TruckGameLogic::JitterRange& TruckGameLogic::JitterRangeNow() {
  // The table is game data that does not change in play, so it is read again only when another
  // one (or one of another length) stands in its place. A point past the table has no offset; an
  // offset that is not a number moves its point nowhere a ray can hit from, so the comparisons may
  // pass it by.
  const std::vector<engine::Vector2>& table = Jitter();
  if (jitter_range_.data == table.data() && jitter_range_.size == table.size()) return jitter_range_;
  JitterRange r;
  r.data = table.data();
  r.size = table.size();
  for (size_t k = 0; k < table.size() && k < static_cast<size_t>(kPointsPerPart); ++k) {
    // The argument order matters: std::min and std::max return their first argument when the
    // comparison fails, so a NaN offset leaves the range as it was. Swapped, it would get in.
    r.min.x = std::min(r.min.x, table[k].x);
    r.min.y = std::min(r.min.y, table[k].y);
    r.max.x = std::max(r.max.x, table[k].x);
    r.max.y = std::max(r.max.y, table[k].y);
  }
  jitter_range_ = r;
  return jitter_range_;
}

const std::vector<engine::Vector2>& TruckGameLogic::Jitter() {
  static const std::vector<engine::Vector2> kNoJitter;
  return EndPointProgressController::Instance ? EndPointProgressController::Instance->randomPointList : kNoJitter;
}

void TruckGameLogic::CheckInFinishCount() {
  // Cleared before the early return, so without a finish layer or physics world the share is 0.
  in_finish_area_count = 0;
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
  const engine::QueryFilter filter = FinishAreaFilter(physics);
  if (filter.layer_mask == 0) return;
  const JitterRange& jitter = JitterRangeNow();
  std::array<engine::Vector3, kPointsPerPart> points;
  std::array<bool, kPointsPerPart> over;
  for (const TruckPoints& part : truck_points) {
    // No ray can meet the finish area when the part is nowhere over its colliders' bounds. A part
    // whose corners went with its object (a truck being destroyed) has nothing to measure.
    if (!MayBeOverFinishArea(part, jitter, *physics, filter) || !SamplePoints(part, points)) continue;
    // All of a part's rays at once, tested against the finish area's colliders alone; the answers
    // are those of IsPointInFinishArea, point by point.
    physics->RaycastEach(points, kDown, kRayLength, over, filter);
    for (bool b : over) in_finish_area_count += b ? 1 : 0;
  }
}

bool TruckGameLogic::IsPointInFinishArea(const engine::Vector3& point) const {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
  const engine::QueryFilter filter = FinishAreaFilter(physics);
  if (filter.layer_mask == 0) return false;
  engine::RaycastHit hit;
  return physics->Raycast(point, kDown, &hit, kRayLength, filter);
}

// Uses the last count and casts nothing. Parts skipped by the box test still weigh in the total:
// one of two parts wholly inside and the other nowhere near gives 50.
float TruckGameLogic::GetInFinishAreaPercent() const {
  if (truck_points.empty()) return 0.0f;
  return static_cast<float>(in_finish_area_count) / static_cast<float>(truck_points.size() * kPointsPerPart) * 100.0f;
}

void TruckGameLogic::CheckIsGameFinish() {
  engine::GameObject* elements = Call(LevelSystemNames::get_current_elements);
  // Done before the is_finsh return, so it can still be refreshed during the show, when FireWorks
  // reads it.
  current_elements_commoninfo = elements ? elements->GetComponent(elements_info_) : nullptr;
  if (is_finsh) return;
  const float percent = GetInFinishAreaPercent();
  if (EndPointProgressUIController::Instance) EndPointProgressUIController::Instance->GetProgress(percent);
  if (percent < currentProgress * 100.0f) return;
  // Asked for only by the finish, which is once a level.
  engine::Component* timeline = Call(LevelSystemNames::get_timeline);
  HideProgressBar();
  Send(TruckReportLogicNames::stop_truck_rig);
  Send(LevelFlowNames::add_camera_fx);
  // Set before the show starts, so the next Update stops at the check above and cannot start a
  // second one.
  is_finsh = true;
  engine::Log::Info("完成关卡！");
  GameFinish();
  finish_sequence_ = StartRoutine(FinishSequence(engine::Handle<engine::Object>(timeline),
                                                 current_elements_commoninfo));
  Send(VibrateLogicNames::OpenDestinationShake);
  PlayEffect("DestinationSound");
  LevelServiceLinks::StopAllBGM();
  PlayEffect("StopBackupSound");
  PlayEffect("StopDrivingSound");
  PlayEffect("StopIdlingSound");
  PlayEffect("StopDrivingSound");
}

engine::Routine TruckGameLogic::FinishSequence(engine::Handle<engine::Object> timeline,
                                               engine::Handle<CommonInfo> elements) {
  const FinishWaits waits = LevelServiceLinks::StageFinishWaits();
  if (engine::GameObject* blue = PointObject(elements.Get(), "finish_vfx_bule")) blue->SetActive(false);
  if (engine::GameObject* green = PointObject(elements.Get(), "finish_vfx_green")) {
    green->SetActive(true);
    if (auto* p = green->GetComponent<engine::ParticleSystem>()) p->Play();
  }
  // The two waits add up: 0.5 and 1 would set off the fireworks 1.5 seconds after the ground
  // effect.
  co_await engine::WaitSeconds(waits.wait_time_play_ground_vfx);
  co_await engine::WaitSeconds(waits.wait_time_play_sprik_vfx);
  FireWorks();
  co_await engine::WaitSeconds(waits.wait_time_play_endTimeline);
  LevelServiceLinks::PlayEndTimeline(timeline.Get());
  Send(LevelFlowNames::add_camera_fx_switch);
  PlayEffect("FireworksSound");
  co_await engine::WaitSeconds(waits.wait_time_play_panel);
  GameWin();
}

void TruckGameLogic::FireWorks() {
  CommonInfo* elements = current_elements_commoninfo.Get();
  if (engine::Transform* point = elements ? elements->GetPoint("fire_works") : nullptr)
    LevelServiceLinks::ShowFireWorks(point);
}

void TruckGameLogic::GameFinish() {
  LevelServiceLinks::PauseLevelTimer();
  CommonInfo* truck = InfoOf(Call(TruckSystemNames::get_current_truck));
  // Kinematic bodies ignore forces, which holds the truck where it finished; the driving controls
  // make them dynamic again at the next press.
  for (const char* part : {"truck", "trailer"})
    if (engine::GameObject* g = PointObject(truck, part))
      if (auto* body = g->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
  StopParticles(truck, {"left_chimney", "right_chimney", "left_white_chimney", "right_white_chimney"});
  for (const char* light : kReverseLights) StopParticles(truck, {light});
  for (const char* panel : {"game_panel", "teaching_panel", "truck_control_ui"}) UISystem::ShowUI(panel, false);
  Send(Names::game_finish);
}

void TruckGameLogic::GameWin() {
  Send(Names::game_win);
  is_finsh = true;
  // Sent after the show and not in GameFinish, so the driving controls treat the level as over
  // only from here.
  Send(Names::game_state, true);
  UISystem::ShowUI("victory_panel", true);
  Send(GameUINames::home_panel_hide_time);
  for (const char* panel : {"game_panel", "teaching_panel", "truck_control_ui"}) UISystem::ShowUI(panel, false);
  Send(GameUINames::game_ui_on_show_vic_panel);
  engine::Log::Info("游戏胜利!!!");
  ReportResult("victory");
}

// Runs straight through in one call, with no show before the panel. is_finsh is set so that a
// truck still over the finish area cannot win afterwards; unlike GameFinish, this leaves the
// bodies as they are.
void TruckGameLogic::GameDefeat() {
  HideProgressBar();
  Send(TruckReportLogicNames::stop_truck_rig);
  is_finsh = true;
  Send(Names::game_state, true);
  Send(Names::game_finish);
  CommonInfo* truck = InfoOf(Call(TruckSystemNames::get_current_truck));
  StopParticles(truck, {"left_chimney", "right_chimney"});
  for (const char* light : kReverseLights) StopParticles(truck, {light});
  UISystem::ShowUI("defeat_panel", true);
  for (const char* panel : {"home_panel", "game_panel", "teaching_panel", "truck_control_ui"}) UISystem::ShowUI(panel, false);
  LevelServiceLinks::PauseLevelTimer();
  PlayEffect("StopDrivingSound");
  Send(GameUINames::game_ui_on_show_def_panel);
  ReportResult("fail");
}

// finish_sequence_ and jitter_range_ are not visited: one is a running routine, the other a cache
// that is rebuilt when needed.
engine::ParentFieldsReflected TruckGameLogic::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, truck_points);
  DOCKRUN_FIELD(v, is_truck_moving);
  DOCKRUN_FIELD(v, in_finish_area_count);
  DOCKRUN_FIELD(v, current_elements_commoninfo);
  DOCKRUN_FIELD(v, is_finsh);
  DOCKRUN_FIELD(v, currentProgress);
  return parents;
}
