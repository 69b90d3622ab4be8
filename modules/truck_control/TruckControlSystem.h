#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "modules/truck_control/TruckControlNames.h"
#include "modules/truck_control/TruckControler.h"
#include "runtime/APISystem.h"
#include "runtime/ModuleSystem.h"

/// The drive controllers of the current truck and the named functions of "truck_control_system"
/// that drive them (gear, motor, steering, brake, control). Each physics step it moves the wheel
/// visuals, adapts the trailer coupling and, unless paused, feeds the "Horizontal" and "Vertical"
/// input axes to every controller; after each frame's updates it moves the wheel visuals again.
class TruckControlSystem : public engine::Component {
 public:
  std::vector<engine::Handle<TruckControler>> truck_controls;
  bool is_pause_control = false;
  bool is_drive = true;
  APIFunctionTable api_functions{TruckControlNames::truck_control_system};

  /// Fills the function table and registers the dispatcher under "truck_control_system".
  void OnLoaded();
  /// The dispatcher: the named operation's result, null for a name not in the table.
  Variant OnTruckControlSystemAPI(const std::string& function, const ContentArray& param);
  /// Builds every "truck…" and "trailer…" part of the truck object; the object, or null when it has
  /// no CommonInfo. A build that raises leaves no controller of its own behind.
  engine::GameObject* BuildTruckFromGameObject(engine::GameObject* truck);
  /// Adds a tractor controller to the part and sets up its axles from the description.
  void BuildTruck(engine::GameObject* part, CommonInfo* truck_info_owner);
  /// Adds a trailer controller to the part and sets up its axles from the description.
  void BuildTrailer(engine::GameObject* part, CommonInfo* truck_info_owner);
  /// Signed yaw (degrees, about world up) from forward direction a to b; positive when b points to
  /// the right of a.
  static float SignedYaw(const engine::Vector3& a, const engine::Vector3& b);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void BuildTruckInfo(TruckControler* controler, engine::GameObject* part, CommonInfo* truck_info_owner);
  void SetUpControler(TruckControler* controler, engine::GameObject* part, CommonInfo* truck_info_owner);
  void BuildAxleInfo(engine::GameObject* part, const TruckInfo& info, engine::GameObject* axle, TruckControler* controler,
                     CommonInfo* truck_info_owner);
  void BuildHingeJointkInfo(const TruckInfoItem& item, TruckControler* controler, CommonInfo* truck_info_owner);
  template <class F>
  void ForEachControler(F f) {
    // A controller whose truck was destroyed stays listed until the list is cleared; skip it.
    for (size_t i = 0; i < truck_controls.size(); ++i)
      if (TruckControler* c = truck_controls[i].Get()) f(c);
  }
};

/// The module "truck_control": creates the TruckControlSystem on its own object.
class TruckControlModule : public ModuleItem {
 public:
  /// Adds the system to the module's object and loads it.
  void OnLoaded() override;
};

/// Builds one truck of a test scene, before its first frame, on control_system.
class TruckBuilder : public engine::Component {
 public:
  engine::Handle<TruckControlSystem> control_system;
  engine::Handle<engine::GameObject> truck_prefab;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Start() override;
};

/// Registers the truck control classes by name.
void RegisterTruckControlClasses();
