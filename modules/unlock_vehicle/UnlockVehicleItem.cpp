/*
 * Shows a vehicle in the mall: OnLoaded finds its two renderers, puts the object on the mall's
 * stand and hands the renderers to the mall for their skin. The object lives until the close
 * message arrives, which makes it destroy itself.
 */
#include "modules/unlock_vehicle/UnlockVehicleItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "modules/unlock_vehicle/UnlockVehicleNames.h"
#include "modules/unlock_vehicle/VehicleMallController.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

using Names = UnlockVehicleNames;

void UnlockVehicleItem::OnLoaded() {
  // A missing item_info, point or renderer gives null, so truck or truck_box can be empty and is
  // passed to SetSkin that way.
  auto renderer_at = [this](const char* point) -> engine::MeshRenderer* {
    engine::Transform* t = item_info ? item_info->GetPoint(point) : nullptr;
    return t ? t->game_object()->GetComponent<engine::MeshRenderer>() : nullptr;
  };
  truck = renderer_at(Names::truck);
  truck_box = renderer_at(Names::truck_box);
  if (MsgSystem::instance)
    RegistReceiver(*MsgSystem::instance, Names::close_truck_unlock, this, &UnlockVehicleItem::OnCloseTruckUnlock);
  VehicleMallController* mall = VehicleMallController::instance;
  // Without a mall the vehicle stays where it was loaded and gets no skin, but it still hears the
  // close message registered above.
  if (!mall) return;
  // On the stand, facing the showroom's camera as the stand does.
  if (mall->show_truck_point) {
    game_object()->transform()->SetParent(mall->show_truck_point.Get(), false);
    game_object()->transform()->SetLocalPosition({0, 0, 0});
    game_object()->transform()->SetLocalEulerAngles({0, 0, 0});
  }
  mall->SetSkin(truck.Get(), truck_box.Get());
}

void UnlockVehicleItem::OnCloseTruckUnlock() {
  // The guard keeps a repeated close message from destroying an object that is already going.
  if (!game_object()->destroying()) game_object()->world()->Destroy(game_object());
}

void UnlockVehicleItem::OnDestroy() {
  // The receiver was registered with this object's pointer, so it has to be removed before the
  // object is gone, or a later close message would call into a dead one.
  if (MsgSystem::instance)
    RemoveReceiver(*MsgSystem::instance, Names::close_truck_unlock, this, &UnlockVehicleItem::OnCloseTruckUnlock);
}

engine::ParentFieldsReflected UnlockVehicleItem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = ModuleItem::ReflectFields(v);
  DOCKRUN_FIELD(v, truck);
  DOCKRUN_FIELD(v, truck_box);
  return parents;
}
