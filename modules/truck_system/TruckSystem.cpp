/*
 * Serves the truck in play to other modules by name. OnLoaded fills the function table and
 * registers one dispatcher, so a call such as "load_truck" arrives at OnTruckSystemAPIFunction and
 * goes through the table to the method. The methods share current_truck, which LoadTruck sets and
 * the smoke and destroy calls read, doing nothing when it is empty. The smoke goes off by message,
 * when a drag on the truck controls finishes.
 */
#include "modules/truck_system/TruckSystem.h"

#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graphics/ParticleSystem.h"
#include "modules/truck_control/TruckControlNames.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

namespace {
CommonInfo* TruckInfoOf(engine::GameObject* truck) { return truck ? truck->GetComponent<CommonInfo>() : nullptr; }

// The truck's named points that carry its black smoke.
constexpr const char* kChimneys[] = {"left_chimney", "right_chimney"};
}  // namespace

void TruckSystem::OnLoaded() {
  api_functions.Add(TruckSystemNames::load_truck, [this](const std::string& truck_name) { return LoadTruck(truck_name); });
  api_functions.Add(TruckSystemNames::get_current_truck, [this] { return current_truck.Get(); });
  api_functions.Add(TruckSystemNames::delete_destory_truck, [this] { DestoryCurrentTruck(); });
  api_functions.Add(TruckSystemNames::on_play_smoke, [this] { OnPlaySmoke(); });
  if (!APISystem::instance) throw std::logic_error("truck_system: no APISystem to register with");
  // The registered function holds a handle instead of this, so a call that comes after the
  // component is gone finds null and returns an empty Variant.
  engine::Handle<TruckSystem> self(this);
  APISystem::instance->RegistAPI(TruckSystemNames::truck_system, [self](const std::string& function, const ContentArray& param) {
    TruckSystem* s = self.Get();
    return s ? s->OnTruckSystemAPIFunction(function, param) : Variant();
  });
  // The message bus is optional here, while a missing APISystem throws: without it none of the
  // named functions could be reached.
  if (MsgSystem::instance) {
    RegistReceiver(*MsgSystem::instance, TruckControlUINames::truck_control_ui_on_drag_begin, this, &TruckSystem::OnDragBegin);
    RegistReceiver(*MsgSystem::instance, TruckControlUINames::truck_control_ui_on_drag_finish, this, &TruckSystem::OnDragFinish);
  }
}

Variant TruckSystem::OnTruckSystemAPIFunction(const std::string& function, const ContentArray& param) {
  return api_functions.Dispatch(function, param);
}

// Only the handle is replaced; a truck loaded earlier is not destroyed here. Call
// DestoryCurrentTruck first when swapping, since afterwards the handle no longer leads to the old
// one.
engine::GameObject* TruckSystem::LoadTruck(const std::string& truck_name) {
  if (!BundleInfoSystem::instance) return nullptr;
  std::shared_ptr<BundleInfoItem> item = BundleInfoSystem::instance->GetBundleInfoItem(truck_name, TruckSystemNames::truck_item_type);
  if (!item) return nullptr;
  BundleInfoSystem::instance->LoadItemAOT(item);
  engine::GameObject* truck = BundleInfoSystem::instance->LoadItemTemplate(*item, transform());
  // Set before the build call, so code that asks for the current truck during the build gets the
  // new one.
  current_truck = truck;
  Call(TruckControlNames::build_truck_from_gameobject, truck);
  return current_truck.Get();
}

void TruckSystem::DestoryCurrentTruck() {
  engine::GameObject* truck = current_truck.Get();
  // Destruction waits for the end of the frame, so the handle can still lead to a truck already on
  // its way out; the destroying() test keeps a second call in that frame from asking again.
  if (truck && !truck->destroying()) truck->world()->Destroy(truck);
}

void TruckSystem::OnPlaySmoke() {
  CommonInfo* info = TruckInfoOf(current_truck.Get());
  if (!info) return;
  for (const char* chimney : kChimneys)
    if (engine::Transform* t = info->GetPoint(chimney)) t->game_object()->SetActive(true);
  // A second pass, so both chimney objects are active before either particle system is told to
  // play. A truck with only one chimney point, or none, is fine: missing points are skipped.
  for (const char* chimney : kChimneys)
    if (engine::Transform* t = info->GetPoint(chimney))
      if (auto* p = t->game_object()->GetComponent<engine::ParticleSystem>()) p->Play();
}

void TruckSystem::OnDragFinish() {
  CommonInfo* info = TruckInfoOf(current_truck.Get());
  if (!info) return;
  for (const char* chimney : kChimneys)
    if (engine::Transform* t = info->GetPoint(chimney)) t->game_object()->SetActive(false);
}

void TruckSystem::OnDragBegin() {}

engine::ParentFieldsReflected TruckSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, current_truck);
  return parents;
}

// TruckSystem::OnLoaded is a plain method that overrides nothing, so adding the component does not
// run it and it has to be called here.
void TruckSystemModule::OnLoaded() { game_object()->AddComponent<TruckSystem>()->OnLoaded(); }
