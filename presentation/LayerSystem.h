#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

/// A named physics layer mask.
struct LayerData {
  std::string name;
  /// Bit per physics layer (an int as the scene data writes it; bit 31 is layer 31).
  int32_t layer = 0;
  void Reflect(engine::FieldVisitor& v);
};

/// Physics layer masks by name: the entries set on the scene object first, then one entry for each
/// named layer of the physics world's layer table (so "FinishArea" is the FinishArea layer's bit).
class LayerSystem : public engine::Component {
 public:
  static LayerSystem* instance;

  /// Returned for names without an entry.
  int32_t layer_default = 0;
  std::vector<LayerData> layers;

  /// The mask of the first entry with that name (exact), else layer_default.
  uint32_t GetLayer(const std::string& layer_name) const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
};
