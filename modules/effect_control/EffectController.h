#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "runtime/ModuleSystem.h"

/// The module "effect_control": puts a copy of the camera effect on the truck's follow camera when
/// the truck is parked, and moves it to the ending camera when the ending show starts.
class EffectController : public ModuleItem {
 public:
  static EffectController* instance;

  /// The effect template: the module object's named point "camera_fx".
  engine::Handle<engine::Transform> camera_fx;

  /// Reads camera_fx and registers "add_camera_fx" and "add_camera_fx_switch".
  void OnLoaded() override;
  /// A new active copy of camera_fx under the truck's "camera_01" point, at its origin.
  void AddCameraFx();
  /// Moves the last copy under the truck's "cm_end" point, keeping its world pose.
  void AddCameraFxSwitch();
  /// The live copy, or null.
  engine::GameObject* fx_object() const { return fx.Get(); }

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void OnDestroy() override;

 private:
  engine::Handle<engine::GameObject> fx;
};

/// Registers the effect module's classes.
void RegisterEffectControlClasses();
