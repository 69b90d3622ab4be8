/*
 * Keeps a handle to the latest camera effect and moves that object between two points of the
 * current truck. AddCameraFx must run before AddCameraFxSwitch, which otherwise finds no copy and
 * does nothing. The truck is looked up at each call, so both act on whichever truck is current
 * then.
 */
#include "modules/effect_control/EffectController.h"

#include "DockrunSDK/LevelFlowNames.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Transform.h"
#include "engine/scene/Clone.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

EffectController* EffectController::instance = nullptr;

namespace {
using N = LevelFlowNames;
engine::Transform* TruckPoint(const char* name) {
  engine::GameObject* truck = Call(TruckSystemNames::get_current_truck);
  CommonInfo* info = truck ? truck->GetComponent<CommonInfo>() : nullptr;
  return info ? info->GetPoint(name) : nullptr;
}
}  // namespace

void EffectController::OnLoaded() {
  instance = this;
  // Item info of another type leaves camera_fx as it was, normally null, and AddCameraFx then does
  // nothing.
  if (auto* info = dynamic_cast<ModuleItemInfo*>(item_info.Get())) camera_fx = info->GetPoint("camera_fx");
  if (MsgSystem::instance) {
    RegistReceiver(*MsgSystem::instance, N::add_camera_fx, this, &EffectController::AddCameraFx);
    RegistReceiver(*MsgSystem::instance, N::add_camera_fx_switch, this, &EffectController::AddCameraFxSwitch);
  }
}

void EffectController::OnDestroy() {
  // A newer controller may already have taken the slot, so only the current holder clears it.
  if (instance == this) instance = nullptr;
}

void EffectController::AddCameraFx() {
  engine::Transform* fx_template = camera_fx.Get();
  engine::Transform* camera = TruckPoint(N::camera_01);
  if (!fx_template || !camera) return;
  engine::GameObject* copy = engine::Clone(*fx_template->game_object(), camera);
  // The copy may carry the template's local pose, so it is reset to sit exactly on the camera
  // point.
  copy->transform()->SetLocalPosition(engine::Vector3::Zero());
  copy->transform()->SetLocalRotation(engine::Quaternion::Identity());
  copy->SetActive(true);
  fx = copy;
}

void EffectController::AddCameraFxSwitch() {
  engine::GameObject* live = fx.Get();
  engine::Transform* end = TruckPoint(N::cm_end);
  if (live && end) live->transform()->SetParent(end, true);
}

engine::ParentFieldsReflected EffectController::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = ModuleItem::ReflectFields(v);
  DOCKRUN_FIELD(v, camera_fx);
  return parents;
}

void RegisterEffectControlClasses() { engine::ClassRegistry::Register<EffectController>("EffectController"); }
