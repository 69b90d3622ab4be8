/*
 * Adds the showroom's controller and its vehicle item to the class registry, each under its own
 * class name.
 */
#include "modules/unlock_vehicle/UnlockVehicleClasses.h"

#include "engine/core/ClassRegistry.h"
#include "modules/unlock_vehicle/UnlockVehicleItem.h"
#include "modules/unlock_vehicle/VehicleMallController.h"

void RegisterUnlockVehicleClasses() {
  engine::ClassRegistry::Register<VehicleMallController>("VehicleMallController");
  engine::ClassRegistry::Register<UnlockVehicleItem>("UnlockVehicleItem");
}
