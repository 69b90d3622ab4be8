/*
 * Sets up a drivable truck without a level and drives it. TestCourse::Awake reads the catalogue,
 * places the truck, hands it to the builder and the truck system, and loads a controls module if
 * one is named. TestCourseDriver then reads the result through its course handle: an empty
 * driving_module() means it sends throttle, steering, gear and brake itself on each physics step.
 * Its Update moves the camera anchors in either case.
 */
#include "modules/truck_system/TestCourse.h"

#include <algorithm>

#include "DockrunSDK/DockrunTimeLineGroup.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/core/Clock.h"
#include "modules/truck_control/TruckControlNames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/APISystem.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/ModuleSystem.h"
#include "runtime/WireCalls.h"

std::string TestCourse::truck_override;
std::string TestCourse::controls_override;

// The order matters: the catalogue has to be filled before the truck is looked up, and the truck
// has to be in truck_ before the builder, the truck system and the timeline use it. A missing
// catalogue system, truck item or controls module throws, so a wrong name stops the set-up instead
// of giving an empty course.
void TestCourse::Awake() {
  BundleInfoSystem* catalogue_system = BundleInfoSystem::instance;
  if (!catalogue_system) throw std::logic_error("test course: no BundleInfoSystem in the scene");
  // A catalogue that already has items is kept, so the course's own file is read only when nothing
  // else filled it.
  if (catalogue_system->bundle_items.empty()) catalogue_system->ReadBundleInfo(catalogue);
  if (TruckControlSystem* s = control_system.Get()) s->OnLoaded();
  const std::string name = truck_override.empty() ? truck_name : truck_override;
  auto item = catalogue_system->GetBundleInfoItem(name, TruckSystemNames::truck_item_type);
  if (!item) throw std::runtime_error("test course: no catalogue item '" + name + "' of type \"Truck\"");
  truck_ = catalogue_system->LoadItemTemplate(*item, transform());
  if (auto* builder = game_object()->GetComponent<TruckBuilder>()) builder->truck_prefab = truck_.Get();
  if (TruckSystem* trucks = truck_system.Get()) {
    trucks->OnLoaded();
    // The truck is set directly instead of through LoadTruck, which would load a second one and
    // send its own build call.
    trucks->current_truck = truck_;
  }
  CommonInfo* info = truck_->GetComponent<CommonInfo>();
  // An empty timeline_name skips the whole lookup. A missing point, group or receiver is passed
  // over in silence, unlike a missing truck.
  engine::Transform* group_point = info && !timeline_name.empty() ? info->GetPoint("timeline_group") : nullptr;
  auto* group = group_point ? group_point->game_object()->GetComponent<DockrunTimeLineGroup>() : nullptr;
  if (TimelineReciver* reciver = group ? group->GetTimelineReciver(timeline_name) : nullptr)
    reciver->game_object()->SetActive(true);
  const std::string controls = controls_override.empty() ? controls_module : controls_override;
  if (!controls.empty()) {
    if (!ModuleSystem::instance) throw std::logic_error("test course: no ModuleSystem to load '" + controls + "' with");
    // Looked up before loading so that the error can name the item that is missing.
    if (!catalogue_system->GetBundleInfoItem(controls, "Module"))
      throw std::runtime_error("test course: no catalogue item '" + controls + "' of type \"Module\"");
    ModuleSystem::instance->LoadModule(controls);
    // From here on driving_module() is not empty, which makes TestCourseDriver leave the throttle,
    // steering, gear and brake to the module.
    driving_module_ = controls;
  }
}

engine::ParentFieldsReflected TestCourse::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, truck_name);
  DOCKRUN_FIELD(v, catalogue);
  DOCKRUN_FIELD(v, control_system);
  DOCKRUN_FIELD(v, controls_module);
  DOCKRUN_FIELD(v, truck_system);
  DOCKRUN_FIELD(v, timeline_name);
  return parents;
}

void TestCourseDriver::FixedUpdate() {
  // Asked again on each step, so the key driver gives way as soon as the course has a controls
  // module.
  const bool controls = course && !course->driving_module().empty();
  if (!started_) {
    // What a level does when it starts: the keyboard path off, drive selected, the parts controlled.
    started_ = true;
    Call(TruckControlNames::set_pause_control, true);
    Call(TruckControlNames::set_drive, true);
    // Sent only when the key driver is in charge; with a controls module, switching control on is
    // not done here.
    if (!controls) Call(TruckControlNames::set_control, true);
  }
  if (controls) return;
  engine::Input* input = engine::Input::Current();
  const float vertical = input ? input->GetAxis("Vertical") : 0.0f;
  const float horizontal = input ? input->GetAxis("Horizontal") : 0.0f;
  const bool held = std::abs(vertical) > dead_zone;
  // The gear changes only while the key is held. After release is_driving_ keeps its value, so the
  // falling throttle keeps its direction instead of flipping when the axis returns to 0.
  if (held && (vertical > 0) != is_driving_) {
    is_driving_ = vertical > 0;
    Call(TruckControlNames::set_drive, is_driving_);
  }
  // Every step, not only on a change: a trailer brakes the truck before its own first frame.
  Call(TruckControlNames::set_brake, !held);
  const auto& keys = torque_accelerating_curve.keys();
  // The last key's time is the upper limit of the ramp; a curve without keys gives 0, which holds
  // the timer at 0.
  const float max_time = keys.empty() ? 0.0f : keys.back().time;
  // With the default curve and a step of 0.02 s, a timer at 0.5 goes to 0.52 while the key is held
  // and to 0.48 when it is not, and it stops at 0 and 1. A gear change does not reset it, so the
  // new direction starts at the throttle already reached.
  timer_ = std::clamp(timer_ + (held ? 1.0f : -1.0f) * engine::Time::delta_time(), 0.0f, max_time);
  const float c = torque_accelerating_curve.Evaluate(timer_);
  // The curve gives only the strength; the sign carries the direction, so 0.5 in reverse is sent
  // as -0.5.
  Call(TruckControlNames::set_motor_steering, is_driving_ ? c : -c, std::clamp(horizontal, -1.0f, 1.0f));
}

void TestCourseDriver::Update() {
  // The level's camera keeps the anchors on the truck; the course does it here, yaw included, so the
  // view stays behind the tractor wherever it is driven.
  engine::GameObject* truck = course ? course->truck() : nullptr;
  CommonInfo* info = truck ? truck->GetComponent<CommonInfo>() : nullptr;
  if (!info) return;
  engine::Transform* follow_to = info->GetPoint("follow_to");
  engine::Transform* follow_to_follow = info->GetPoint("follow_to_follow");
  engine::Transform* tractor = info->GetPoint("truck");
  if (follow_to && follow_to_follow) {
    // Only the tractor's yaw is taken, so its pitch and roll on slopes don't tilt the anchor.
    // Without a "truck" point the yaw is 0.
    const float yaw = tractor ? tractor->euler_angles().y : 0.0f;
    follow_to->SetPositionAndRotation(follow_to_follow->position(), engine::Quaternion::Euler(0, yaw, 0));
  }
  engine::Transform* look_at = info->GetPoint("look_at");
  engine::Transform* car_point = info->GetPoint("car_point");
  // This anchor gets a position only; its rotation is left as it was.
  if (look_at && car_point) look_at->SetPosition(car_point->position());
}

engine::ParentFieldsReflected TestCourseDriver::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, course);
  DOCKRUN_FIELD(v, torque_accelerating_curve);
  DOCKRUN_FIELD(v, dead_zone);
  return parents;
}
