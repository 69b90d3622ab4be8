#include "autopilot/Autopilot.h"

#include "autopilot/ScreenButtons.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/frame_loop/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Clock.h"
#include "engine/ui/Selectable.h"
#include "DockrunSDK/CollisionSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/TimeSystem.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystem.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control_ui/TruckControlUI.h"
#include "modules/truck_game_logic/TruckGameLogic.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "presentation/UISystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/WireCalls.h"

namespace {
constexpr float kPi = 3.14159265f;
// A search without limits that ends, when no way reaches the bay, with the way that came nearest.
const PathPlanner::Horizon kNearest{};
// Frames the level must look ready before the first touch: the truck has settled by then.
constexpr int kReadyFrames = 30;
// Frames to wait for the next level before the run is given up (a screen nothing on it moves on).
constexpr int kWaitFrames = 60 * 60;
constexpr int kRetapFrames = 5 * 60;
constexpr int kReadFrames = 60;
// Crashing on purpose: a second of backing away after each hit, then on again; a level that a minute of
// this has not wrecked is lost by its clock if it has one, else played.
constexpr int kBackFrames = 60;
constexpr double kCrashSeconds = 60;
// A Revive whose ad cannot be had is answered with Retry after this many frames.
constexpr int kReviveFrames = 600;
// A person's decisions come due on the stepped clock's frames; a little slack keeps whole frames whole.
constexpr double kSlack = 1e-4;

TruckGameLogic* GameLogic(engine::World& world) {
  engine::GameObject* g = world.FindGameObject("truck_game_logic");
  return g ? g->GetComponentInChildren<TruckGameLogic>() : nullptr;
}

bool PanelShown(const char* name) {
  UIItem* panel = UISystem::instance ? UISystem::instance->GetUI(name) : nullptr;
  return panel && panel->game_object()->active_in_hierarchy();
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

Autopilot::Autopilot(engine::Engine& engine, int last_level, std::function<void(const AutopilotLevelResult&)> on_level,
                     SoakSchedule* soak)
    : engine_(engine), soak_(soak), last_level_(last_level), on_level_(std::move(on_level)),
      finger_(engine.input()) {
  if (soak_) answers_ = {soak_->TakeUnlock(), soak_->PlayBonus(), soak_->TakeDurability()};
  hook_ = engine.hooks().Add(engine::FramePhase::EndOfFrame, 900, [this] { Step(); });
}

Autopilot::~Autopilot() = default;

void Autopilot::PlayAs(const PlayerSkill& skill, uint64_t noise_seed) {
  skill_ = skill;
  noise_.Seed(noise_seed);
  finger_.SetThumb(skill.reaction_seconds, skill.thumb_mm, &noise_);
}

TruckPose Autopilot::Foresee(const TruckPose& pose, float speed, const TruckControlUI& ui) const {
  const float lead = skill_.anticipation * (skill_.reaction_seconds + 0.5f * skill_.decision_seconds);
  if (lead <= 0 || ui.rotate_limit_angle <= 0) return pose;
  // The truck rolls on with the wheel as it stands now while the finger is on its way.
  const TruckShape& shape = model_->shape();
  const float lock = (ui.is_driving ? shape.max_steer_drive : shape.max_steer_reverse) * kPi / 180;
  return model_->Move(pose, ui.real_steer_angle / ui.rotate_limit_angle * lock, speed * lead);
}

engine::GameObject* Autopilot::Truck() const {
  return Call(TruckSystemNames::get_current_truck);
}

int Autopilot::CurrentLevel() const {
  return DockrunSaveSystem::instance ? DockrunSaveSystem::instance->level_id : 0;
}

float Autopilot::Speed() const {
  engine::GameObject* truck = Truck();
  const auto* info = truck ? truck->GetComponent<CommonInfo>() : nullptr;
  engine::Transform* tractor = info ? info->GetPoint("truck") : nullptr;
  const auto* body = tractor ? tractor->game_object()->GetComponent<engine::Rigidbody>() : nullptr;
  if (!body) return 0;
  return engine::Vector3::Dot(body->velocity(), tractor->forward());
}

void Autopilot::StartLevel(engine::GameObject* truck, int level) {
  // Levels the game went past without one coming up (it could not build them) are lost, so that a
  // run never reads as won for want of its levels; a bonus level let go by its button is no loss.
  const int expected = level_ + 1 + (bonus_missed_ ? 1 : 0);
  bonus_missed_ = false;
  if ((level_ > 0 || first_expected_) && !again_)
    for (int missed = expected; missed < level && (last_level_ == 0 || missed <= last_level_); ++missed) {
      AutopilotLevelResult lost;
      lost.level = missed;
      lost.came_up = false;
      lost.reason = "the game went on to level " + std::to_string(level);
      engine::Log::Error("autopilot: level " + std::to_string(missed) + " never came up: " + lost.reason);
      results_.push_back(lost);
      if (on_level_) on_level_(lost);
    }
  // A level being retried that the game left (a tap that missed Play and hit Skip, say) has lost the
  // attempt it was waited for.
  if (attempts_allowed_ > 0 && again_ && level != level_) {
    AutopilotLevelResult lost;
    lost.level = level_;
    lost.attempt = attempt_ + 1;
    lost.reason = "the game went on to level " + std::to_string(level);
    engine::Log::Info("autopilot: level " + std::to_string(level_) + " was left: " + lost.reason);
    results_.push_back(lost);
    if (on_level_) on_level_(lost);
    again_ = false;
  }
  if (last_level_ > 0 && level > last_level_) {
    finished_ = true;
    phase_ = Phase::Finished;
    return;
  }
  const auto began = std::chrono::steady_clock::now();
  attempt_ = again_ && level == level_ ? attempt_ + 1 : 0;
  again_ = false;
  level_ = level;
  current_ = AutopilotLevelResult{};
  current_.level = level;
  current_.attempt = attempt_;
  health_ = start_health_ = LevelSystem::instance ? LevelSystem::instance->player_health : 0;
  confirms_ = 0;
  stuck_frames_ = 0;
  started_at_ = engine::Time::time();
  model_ = std::make_unique<TruckModel>(TruckShape::Measure(truck));
  const engine::PhysicsLayers& layers = engine_.physics().layers();
  grid_ = std::make_unique<OccupancyGrid>(
      OccupancyGrid::FromWorld(engine_.world(), layers.GetMask({"Obstacle", "AirWall", "AiCar", "Default"})));
  const TruckGameLogic* logic = GameLogic(engine_.world());
  goal_ = std::make_unique<ParkingGoal>(
      ParkingGoal::FromWorld(engine_.world(), layers.GetMask({"FinishArea"}), logic ? logic->currentProgress : 0.9f));
  planner_ = std::make_unique<PathPlanner>(*model_, *grid_, *goal_);
  signal_ = SignalLightReader::Find();
  current_.compute_seconds += Seconds(began);
  if (soak_ && attempt_ < soak_->Crashes(level)) {
    engine::Log::Info("autopilot: level " + std::to_string(level) + " is lost on purpose");
    current_.on_purpose = true;
    revived_ = attempt_ > 0 && revive_;
    back_frames_ = 0;
    stuck_frames_ = 0;
    phase_ = Phase::Crash;
    phase_frames_ = 0;
    return;
  }
  Replan("start");
}

void Autopilot::Replan(const char* why) {
  finger_.Lift();
  engine::GameObject* truck = Truck();
  if (!truck || !model_) return;
  const TruckControlUI* ui = ControlFinger::Controls();
  const TruckPose pose = model_->Read(truck);
  // After a knock or when held up, the first metres back away from whatever is in the way.
  const bool blocked = std::string(why) == "hit" || std::string(why) == "stuck";
  const int back_off = blocked && follower_ ? -follower_->direction() : 0;
  // A crossing car that was hit stands where it was hit: the way goes round it.
  if (blocked && signal_ && CollisionSystem::instance) signal_->MarkHitCar(*grid_, CollisionSystem::instance->last_collider.Get());
  PathPlanner::Horizon horizon{skill_.plan_nodes, skill_.plan_gear_changes};
  const int gear = ui && !ui->is_driving ? -1 : 1;
  PlannedPath path = planner_->Plan(pose, gear, back_off, skill_.expert() ? nullptr : &horizon);
  // A person who sees no way on backs away and looks again.
  if (!path.found && !skill_.expert() && !back_off) {
    const double spent = path.seconds;
    path = planner_->Plan(pose, gear, -gear, &horizon);
    path.seconds += spent;
  }
  current_.compute_seconds += path.seconds;
  ++current_.plans;
  engine::Log::Info("autopilot: level " + std::to_string(level_) + " plan (" + why + "): " +
                    (path.found ? std::to_string(path.points.size() / 10.0f) + " m" + (path.partial ? " towards the bay" : "")
                                : std::string("none")) + ", " +
                    std::to_string(path.expanded) + " nodes, " + std::to_string(path.seconds) + " s");
  if (log_ways_) LogWay(path.found ? path : planner_->Plan(pose, gear, back_off, &kNearest));
  if (!path.found) {
    GiveUp("no way found");
    return;
  }
  follower_ = std::make_unique<PathFollower>(*model_, std::move(path));
  phase_ = Phase::ChangeGear;
  phase_frames_ = 0;
  holding_ = false;
  next_decision_ = 0;
}

void Autopilot::LogWay(const PlannedPath& path) const {
  // The way's points stand a tenth of a metre apart: one in ten, and the last.
  std::string line = "autopilot: level " + std::to_string(level_) + " way:";
  auto add = [&](const PathPoint& p) {
    char point[48];
    std::snprintf(point, sizeof point, " %.2f,%.2f", p.pose.x, p.pose.z);
    line += point;
  };
  for (size_t i = 0; i < path.points.size(); i += 10) add(path.points[i]);
  if (!path.points.empty() && (path.points.size() - 1) % 10 != 0) add(path.points.back());
  engine::Log::Info(line);
}

void Autopilot::GiveUp(const std::string& reason) {
  // A level with its clock running is lost when the clock runs out: a player who retries waits for that.
  const bool timed = TimeSystem::instance && TimeSystem::instance->GetTimer() > 0 && TimeSystem::instance->is_counting_down();
  if (attempts_allowed_ > 0 && attempt_ + 1 < attempts_allowed_ && timed) {
    engine::Log::Info("autopilot: level " + std::to_string(level_) + ": " + reason + ", waits for the clock to run out");
    finger_.Lift();
    phase_ = Phase::WaitOut;
    phase_frames_ = 0;
    return;
  }
  EndLevel(false, reason);
}

void Autopilot::EndLevel(bool won, const std::string& reason) {
  finger_.Lift();
  follower_.reset();
  current_.won = won;
  current_.reason = reason;
  // Where a lost attempt left the truck, for the workshop's plan.
  if (engine::GameObject* truck = log_ways_ && !won && model_ ? Truck() : nullptr) {
    const TruckPose p = model_->Read(truck);
    char at[64];
    std::snprintf(at, sizeof at, " %.2f,%.2f", p.x, p.z);
    engine::Log::Info("autopilot: level " + std::to_string(level_) + " ended at" + at);
  }
  if (LevelSystem::instance) current_.hearts_lost = std::max(0, start_health_ - LevelSystem::instance->player_health);
  if (current_.seconds <= 0) current_.seconds = static_cast<float>(engine::Time::time() - started_at_);
  results_.push_back(current_);
  if (on_level_) on_level_(current_);
  // A player who retries answers the defeat with Retry; a level that cannot be lost is started again.
  if (attempts_allowed_ > 0 && !won && attempt_ + 1 < attempts_allowed_) {
    revive_ = false;
    phase_ = PanelShown("defeat_panel") ? Phase::AnswerDefeat : Phase::RestartLevel;
    phase_frames_ = 0;
    return;
  }
  // A soak run answers a defeat and plays the level again, a few times at most.
  if (soak_ && PanelShown("defeat_panel") && attempt_ + 1 < kMaxAttempts) {
    revive_ = soak_->Revive();
    phase_ = Phase::AnswerDefeat;
    phase_frames_ = 0;
    return;
  }
  if (last_level_ > 0 && level_ >= last_level_) {
    finished_ = true;
    phase_ = Phase::Finished;
    return;
  }
  phase_ = won ? Phase::WaitLevel : Phase::LeaveLevel;
  phase_frames_ = 0;
}

void Autopilot::NeverCameUp() {
  const std::string waited = "no level to drive in " + std::to_string(kWaitFrames / 60) + " s";
  engine::Log::Error("autopilot: " + waited);
  // The level waited for is lost, so that a run never reads as won for want of its levels: the one
  // the save names when it is a new one (or played again), else the one after the last.
  const int saved = CurrentLevel();
  current_ = AutopilotLevelResult{};
  current_.level = saved > 0 && (saved != level_ || again_) ? saved : level_ + 1;
  current_.attempt = again_ && current_.level == level_ ? attempt_ + 1 : 0;
  current_.came_up = false;
  current_.reason = waited;
  results_.push_back(current_);
  if (on_level_) on_level_(current_);
  finished_ = true;
}

void Autopilot::Step() {
  ++phase_frames_;
  finger_.Advance();
  if (finished_) return;
  TruckControlUI* ui = ControlFinger::Controls();
  TruckGameLogic* logic = GameLogic(engine_.world());
  engine::GameObject* truck = Truck();
  const float frame_seconds = engine::Time::unscaled_delta_time();
  const bool driving = phase_ == Phase::Drive || phase_ == Phase::StopForStretch || phase_ == Phase::ChangeGear ||
                       phase_ == Phase::Confirm || phase_ == Phase::Crash || phase_ == Phase::WaitOut;

  if (driving) {
    if (!truck || !ui || !logic) {
      EndLevel(false, "the level went away");
      return;
    }
    if (logic->is_finsh) {
      // Won or lost: the truck is frozen either way; the panel tells which.
      finger_.Lift();
      current_.seconds = static_cast<float>(engine::Time::time() - started_at_);
      phase_ = Phase::Finished;
      phase_frames_ = 0;
      return;
    }
    if (LevelSystem::instance && LevelSystem::instance->player_health < health_) {
      current_.hits += health_ - LevelSystem::instance->player_health;
      health_ = LevelSystem::instance->player_health;
      if (phase_ == Phase::Crash) {
        Crash(*ui, frame_seconds, true);
        return;
      }
      if (phase_ == Phase::WaitOut) return;
      const TruckPose p = model_->Read(truck);
      engine::GameObject* what = CollisionSystem::instance ? CollisionSystem::instance->last_collider.Get() : nullptr;
      engine::Log::Info("autopilot: hit " + (what ? "'" + what->Path() + "'" : std::string("something")) + " at (" +
                        std::to_string(p.x) + ", " + std::to_string(p.z) + ") heading " + std::to_string(p.yaw * 180 / kPi) +
                        ", hitch " + std::to_string(model_->HitchAngle(p) * 180 / kPi) + ", " +
                        std::to_string(follower_ ? follower_->off_line() : 0.0f) + " m off the way");
      Replan("hit");
      return;
    }
    if (signal_) {
      // The light runs from the level clock's start, which the in-game panel shows.
      if (TimeSystem::instance && TimeSystem::instance->is_counting_down()) signal_->ClockStarted(engine::Time::time());
      signal_->Look(engine::Time::time());
    }
    // A person plays on until a level's running clock ends it.
    const bool clock_runs = TimeSystem::instance && TimeSystem::instance->GetTimer() > 0 && TimeSystem::instance->is_counting_down();
    if (phase_ != Phase::Crash && phase_ != Phase::WaitOut && engine::Time::time() - started_at_ > kGiveUpSeconds &&
        (skill_.expert() || !clock_runs)) {
      GiveUp("gave up after " + std::to_string(static_cast<int>(kGiveUpSeconds)) + " s");
      return;
    }
  }

  switch (phase_) {
    case Phase::WaitLevel: {
      // Whatever stands between this level and the next drive is pressed away, Next included.
      const bool won = PanelShown(GameUINames::victory_panel);
      if (finger_.tapping()) {
        finger_.Tap(nullptr);
        return;
      }
      // The victory panel is read a moment before Next. A button goes on working after its press
      // (Next waits two seconds before it leaves): the same one is pressed again only after a while.
      const int now = engine::Time::frame_count();
      if (const engine::Button* b = ScreenButtons::Next(engine_.world(), won && phase_frames_ > kReadFrames, answers_);
          b && (b != last_tapped_.Get() || now - last_tap_frame_ > kRetapFrames || TapMissed())) {
        TapOffer(b);
        return;
      }
      if (phase_frames_ > kWaitFrames) {
        NeverCameUp();
        return;
      }
      const int level = CurrentLevel();
      const bool ready = truck && ui && logic && !logic->is_finsh && level > 0 && (level != level_ || again_) &&
                         finger_.CanTouchWheel() && !PanelShown(GameUINames::victory_panel) &&
                         !PanelShown("defeat_panel");
      ready_frames_ = ready ? ready_frames_ + 1 : 0;
      if (ready_frames_ >= kReadyFrames) {
        ready_frames_ = 0;
        StartLevel(truck, level);
      }
      return;
    }
    case Phase::ChangeGear: {
      const bool drive = follower_->direction() > 0;
      if (ui->is_driving == drive) {
        phase_ = Phase::Drive;
        stuck_frames_ = 0;
        return;
      }
      // A tap on its way has not shown in the gear yet.
      if (!finger_.tapping() && finger_.pending()) return;
      finger_.Lift();
      if (std::fabs(Speed()) > 0.05f && phase_frames_ < 120) return;
      finger_.Tap(ControlFinger::GearButton());
      return;
    }
    case Phase::Drive: {
      const float speed = Speed();
      // A person decides a few times a second and holds to what it decided in between.
      const double now = engine_.clock().unscaled_time();
      const bool decides = now >= next_decision_ - kSlack;
      if (decides) {
        next_decision_ = now + skill_.decision_seconds;
        const DriveCommand c = follower_->Step(Foresee(model_->Read(truck), speed, *ui), speed);
        if (c.off_track) {
          Replan("off the way");
          return;
        }
        if (c.stretch_done) {
          finger_.Lift();
          holding_ = false;
          phase_ = Phase::StopForStretch;
          phase_frames_ = 0;
          return;
        }
        // Short of a crossing the foot stays off while the light or its car says wait.
        holding_ = c.press && !(signal_ && signal_->MustWait(*model_, follower_->path(), model_->Read(truck), speed,
                                                             skill_.reaction_seconds + skill_.decision_seconds));
        if (!holding_) {
          finger_.Lift();
          stuck_frames_ = 0;
          return;
        }
        const TruckShape& shape = model_->shape();
        const float lock = (c.direction > 0 ? shape.max_steer_drive : shape.max_steer_reverse) * kPi / 180;
        held_wheel_ = c.steer / lock * ui->rotate_limit_angle;
      } else if (!holding_) {
        return;
      }
      finger_.Hold(held_wheel_, frame_seconds);
      // Held down and not moving for two seconds: something the plan did not know of is in the way.
      stuck_frames_ = std::fabs(speed) < 0.1f ? stuck_frames_ + 1 : 0;
      if (stuck_frames_ > 120) Replan("stuck");
      return;
    }
    case Phase::StopForStretch: {
      finger_.Lift();
      if (std::fabs(Speed()) > 0.05f && phase_frames_ < 120) return;
      if (follower_->on_last_stretch() && follower_->path().partial) {
        // The end of what the player could see to plan: it looks again from there.
        Replan("on from where the plan ended");
        return;
      }
      if (follower_->on_last_stretch()) {
        phase_ = Phase::Confirm;
      } else {
        follower_->NextStretch();
        phase_ = Phase::ChangeGear;
      }
      phase_frames_ = 0;
      return;
    }
    case Phase::Confirm: {
      // The win is measured only while the wheel is held: a short touch, the wheel straight.
      if (phase_frames_ <= 3) {
        finger_.Hold(0, frame_seconds);
        return;
      }
      finger_.Lift();
      if (phase_frames_ < 40 + ReactionFrames()) return;
      // A person goes on trying until the level's clock (or the give-up time) ends it.
      if (skill_.expert() && ++confirms_ > 3) {
        GiveUp("parked short of the share");
        return;
      }
      Replan("not yet parked");
      return;
    }
    case Phase::Finished: {
      if (PanelShown("defeat_panel")) {
        EndLevel(false, TimeSystem::instance && TimeSystem::instance->GetTimer() == 0 ? "out of time" : "wrecked");
      } else if (PanelShown(GameUINames::victory_panel)) {
        EndLevel(true, "");
      }
      return;
    }
    case Phase::Crash:
      Crash(*ui, frame_seconds, false);
      return;
    case Phase::AnswerDefeat: {
      if (finger_.tapping()) {
        finger_.Tap(nullptr);
        return;
      }
      if (!PanelShown("defeat_panel")) {
        again_ = true;
        phase_ = Phase::WaitLevel;
        phase_frames_ = 0;
        return;
      }
      // A revive's ad is watched to its end and closed like any other.
      const engine::Button* b = ScreenButtons::Next(engine_.world(), false, answers_);
      if (!b) b = ScreenButtons::Defeat(engine_.world(), revive_ && phase_frames_ < kReviveFrames);
      if (b && (b != last_tapped_.Get() || engine::Time::frame_count() - last_tap_frame_ > kRetapFrames || TapMissed())) TapOffer(b);
      return;
    }
    case Phase::WaitOut:
      finger_.Lift();
      return;
    case Phase::RestartLevel: {
      // A level with no clock is never lost, and only a defeat's Retry starts one again: the player
      // starts it again as Retry does.
      Call(LevelSystemNames::reset_level);
      again_ = true;
      phase_ = Phase::WaitLevel;
      phase_frames_ = 0;
      return;
    }
    case Phase::LeaveLevel: {
      // A lost level is left as the game leaves it for the next one.
      Call(LevelSystemNames::into_next_level);
      phase_ = Phase::WaitLevel;
      phase_frames_ = 0;
      return;
    }
  }
}

void Autopilot::TapOffer(const engine::Button* b) {
  finger_.Tap(b);
  last_tapped_ = const_cast<engine::Button*>(b);
  last_tap_frame_ = engine::Time::frame_count();
  if (b->game_object()->name == "btn_miss") bonus_missed_ = true;
  if (!soak_) return;
  engine::Log::Info("autopilot: pressed '" + b->game_object()->Path() + "'");
  // Each answer to an offer takes the schedule's next turn for that offer.
  const std::string& name = b->game_object()->name;
  if (name == "get_it" || name == "btn_no_bonus") answers_.take_unlock = soak_->TakeUnlock();
  if (name == "btn_play" || name == "btn_miss") answers_.play_bonus = soak_->PlayBonus();
  if (name == "btn_get" || name == "btn_ignore") answers_.take_durability = soak_->TakeDurability();
}

void Autopilot::Crash(TruckControlUI& ui, float frame_seconds, bool hit) {
  if (hit) back_frames_ = kBackFrames;
  if (engine::Time::time() - started_at_ > kCrashSeconds) {
    // Nothing ahead wrecks the truck: a level with a clock is lost by waiting it out, another is played.
    if (TimeSystem::instance && TimeSystem::instance->GetTimer() > 0 &&
        engine::Time::time() - started_at_ < kCrashSeconds + 2 * kGiveUpSeconds) {
      finger_.Lift();
      return;
    }
    current_.on_purpose = false;
    Replan("start");
    return;
  }
  // Straight on into whatever stands there, back a little after each hit, and on again. A revive takes
  // away what was hit last (a wall of the level, perhaps), so after one the truck rams backwards.
  const bool forward = (back_frames_ == 0) != revived_;
  if (ui.is_driving != forward) {
    finger_.Lift();
    if (std::fabs(Speed()) > 0.05f && ++stuck_frames_ < 120) return;
    finger_.Tap(ControlFinger::GearButton());
    return;
  }
  if (back_frames_ > 0) --back_frames_;
  finger_.Hold(0, frame_seconds);
  stuck_frames_ = std::fabs(Speed()) < 0.1f ? stuck_frames_ + 1 : 0;
  if (stuck_frames_ > 120) {
    stuck_frames_ = 0;
    back_frames_ = back_frames_ == 0 ? kBackFrames : 0;
  }
}
