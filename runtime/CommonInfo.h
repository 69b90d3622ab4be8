#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/math/Curve.h"
#include "runtime/BundleInfoSystem.h"

namespace engine {
class TextAsset;
}

/// A named text.
struct Strings {
  std::string string_name;
  std::string string_value;
  void Reflect(engine::FieldVisitor& v);
};

/// A named curve, evaluated by time.
struct Curves {
  std::string curve_name;
  engine::Curve curve;
  void Reflect(engine::FieldVisitor& v);
};

/// A named JSON text asset, referred to by its asset key (also a module's named configuration).
struct Configs {
  std::string config_name;
  engine::AssetRef<engine::TextAsset> config_file;
  void Reflect(engine::FieldVisitor& v);
};

/// Editor-filled named points, texts, curves and text assets of a scene object. Lookups take the
/// first entry whose name is exactly equal and never fail: "" for texts, null for the rest.
class CommonInfo : public engine::Component {
 public:
  std::vector<Points> points;
  std::vector<Strings> strings;
  std::vector<Curves> curves;
  std::vector<Configs> configs;

  /// The point of the first entry with that name, or null (also when its object is gone).
  engine::Transform* GetPoint(const std::string& point_name) const;
  /// The text of the first entry with that name, or "".
  std::string GetString(const std::string& string_name) const;
  /// The curve of the first entry with that name, or null; valid until the curves list changes.
  const engine::Curve* GetCurve(const std::string& curve_name) const;
  /// The text asset of the first entry with that name, or null (also when its key names no file).
  engine::TextAsset* GetConfigs(const std::string& config_name) const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
