#pragma once
#include "engine/core/Handle.h"
#include "runtime/ModuleSystem.h"

namespace engine {
class MeshRenderer;
}

/// A showroom truck, the module "unlock_" + truck name: stands on the mall's stand wearing the skin on
/// offer, and goes when the mall closes.
class UnlockVehicleItem : public ModuleItem {
 public:
  engine::Handle<engine::MeshRenderer> truck;
  engine::Handle<engine::MeshRenderer> truck_box;
  void OnLoaded() override;

 protected:
  void OnDestroy() override;
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;

 private:
  void OnCloseTruckUnlock();
};
