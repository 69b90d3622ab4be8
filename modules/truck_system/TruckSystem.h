#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "runtime/APISystem.h"
#include "runtime/ModuleSystem.h"

/// Owns the truck in play: loads it from the catalogue (type "Truck") under its own object, has it
/// built, hands it out as the current truck, destroys it, and switches its black smoke.
class TruckSystem : public engine::Component {
 public:
  engine::Handle<engine::GameObject> current_truck;
  APIFunctionTable api_functions{TruckSystemNames::truck_system};

  /// Fills the function table, registers the dispatcher under "truck_system" and the drag receivers.
  void OnLoaded();
  /// The dispatcher: the named operation's result, null for a name not in the table.
  Variant OnTruckSystemAPIFunction(const std::string& function, const ContentArray& param);
  /// Loads and builds the catalogue's "Truck" item of that name; the new truck, or null when there is none.
  engine::GameObject* LoadTruck(const std::string& truck_name);
  /// Destroys the current truck (at the end of the frame), if there is one.
  void DestoryCurrentTruck();
  /// Black smoke on: both chimney objects active and their particles playing.
  void OnPlaySmoke();
  /// Black smoke off: both chimney objects inactive.
  void OnDragFinish();
  /// Nothing happens when a drag begins.
  void OnDragBegin();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};

/// The module "truck_system": creates the TruckSystem on its own object.
class TruckSystemModule : public ModuleItem {
 public:
  /// Adds the system to the module's object and loads it.
  void OnLoaded() override;
};
