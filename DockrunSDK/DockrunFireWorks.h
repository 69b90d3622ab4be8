#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/graphics/ParticleSystem.h"

/// The fireworks of a won level: once shown, one effect chosen at random from spriks_vfx bursts
/// every interval_time seconds. With no effects set it makes its own: a few coloured bursts above
/// its object.
class DockrunFireWorks : public engine::Component {
 public:
  /// The bursts to choose from.
  std::vector<engine::Handle<engine::ParticleSystem>> spriks_vfx;
  /// Seconds between bursts.
  float interval_time = 0.2f;

  /// Starts the fireworks (they go on until the component is disabled).
  void ShowSpriks();
  bool is_showing() const { return is_show_spriks; }

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void MakeDefaultBursts();
  float time_index = 0;
  bool is_show_spriks = false;
};
