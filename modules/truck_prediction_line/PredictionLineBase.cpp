/*
 * Turns the four driving messages into stored flags and hook calls, and derives from them and the
 * level's finish point whether a line is visible. A drive message runs the test at once, while a
 * gear message only stores its flag, so that shows at the next UpdateAngle. Steering and hitch
 * angles go straight to the subclass hooks and play no part in the test.
 */
#include "modules/truck_prediction_line/PredictionLineBase.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/LineRenderer.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control/TruckControlNames.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

namespace {
// Null when there is no elements object or it has no CommonInfo; UpdateAngle then hides the line.
engine::Transform* FinishPointOfLevel() {
  engine::GameObject* object = Call(LevelSystemNames::get_current_elements);
  CommonInfo* info = object ? object->GetComponent<CommonInfo>() : nullptr;
  return info ? info->GetPoint("finish_point") : nullptr;
}
}  // namespace

void PredictionLineBase::UpdateAngle() {
  // The lookup repeats on each call while the handle is empty, so a level that appears later is
  // still picked up.
  if (!finish_point_) finish_point_ = engine::Handle<engine::Transform>(FinishPointOfLevel());
  engine::Transform* finish = finish_point_.Get();
  if (!finish) {
    // No level to drive towards: nothing to guide to.
    is_angle_ = false;
    is_enabled_ = false;
    return;
  }
  const engine::Vector3 u = transform()->up();
  const engine::Vector3 d = finish->position() - transform()->position();
  // In double, so a finish exactly beside the line reads 90 degrees and not a hair less.
  const double ux = u.x, uy = u.y, uz = u.z, dx = d.x, dy = d.y, dz = d.z;
  const double uu = ux * ux + uy * uy + uz * uz, dd = dx * dx + dy * dy + dz * dz, dot = ux * dx + uy * dy + uz * dz;
  // Squared form of |cosine| > about 1.4e-6. With up (0,1,0) and the finish at offset (3,4,0), uu
  // = 1, dd = 25 and dot = 4: 16 is far above 5e-11, and the positive dot means ahead.
  if (uu * dd > 4e-30 && dot * dot > 2e-12 * uu * dd) {
    // Clear of the cases below by a factor of 2 or more (the roundings are some 1e-16 of it), the
    // dot product's sign tells without roots or arc cosine.
    is_angle_ = dot > 0;
  } else if (const double lengths = std::sqrt(uu) * std::sqrt(dd); lengths < 1e-15) {
    // Standing on the finish leaves no direction to measure, which counts as ahead.
    is_angle_ = true;
  } else {
    const double cosine = std::clamp(dot / lengths, -1.0, 1.0);
    // Only a cosine near zero comes near 90 degrees (1e-6 is 0.00006 degrees off it).
    is_angle_ = std::fabs(cosine) > 1e-6 ? cosine > 0 : std::acos(cosine) * 180.0 / 3.14159265358979323846 < 90.0;
  }
  if (!is_angle_) {
    is_enabled_ = false;
    return;
  }
  // Equality serves both lines: the tail line (is_head false) matches when is_gear is false.
  is_enabled_ = is_head == is_gear && is_drive;
}

// The hook runs on press and release alike; PredictionLine zeroes its sideways reach there.
void PredictionLineBase::PlayerLineDrive(bool drive) {
  BeforeDrive();
  is_drive = drive;
  UpdateAngle();
}

void PredictionLineBase::PlayerLineGear(bool gear) { is_gear = gear; }
void PredictionLineBase::PlayerLineSteering(float steer_angle) { OnSteering(steer_angle); }
void PredictionLineBase::PlayerLineAngle(float hitch_angle) { OnAngle(hitch_angle); }

// Hiding comes before the bus check, so the line starts hidden even without a bus.
void PredictionLineBase::OnEnable() {
  if (engine::LineRenderer* line = Renderer()) line->SetEnabled(false);
  MsgSystem* bus = MsgSystem::instance;
  if (!bus) return;
  RegistReceiver(*bus, TruckControlUINames::PlayerLineDrive, this, &PredictionLineBase::PlayerLineDrive);
  RegistReceiver(*bus, TruckControlNames::PlayerLineGear, this, &PredictionLineBase::PlayerLineGear);
  RegistReceiver(*bus, TruckControlNames::PlayerLineSteering, this, &PredictionLineBase::PlayerLineSteering);
  RegistReceiver(*bus, TruckControlNames::PlayerLineAngle, this, &PredictionLineBase::PlayerLineAngle);
}

// Must mirror the pairs in OnEnable: a message added there needs its removal here.
void PredictionLineBase::OnDisable() {
  MsgSystem* bus = MsgSystem::instance;
  if (!bus) return;
  RemoveReceiver(*bus, TruckControlUINames::PlayerLineDrive, this, &PredictionLineBase::PlayerLineDrive);
  RemoveReceiver(*bus, TruckControlNames::PlayerLineGear, this, &PredictionLineBase::PlayerLineGear);
  RemoveReceiver(*bus, TruckControlNames::PlayerLineSteering, this, &PredictionLineBase::PlayerLineSteering);
  RemoveReceiver(*bus, TruckControlNames::PlayerLineAngle, this, &PredictionLineBase::PlayerLineAngle);
}

engine::ParentFieldsReflected PredictionLineBase::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, is_head);
  DOCKRUN_FIELD(v, is_drive);
  DOCKRUN_FIELD(v, is_gear);
  return parents;
}
