#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"

/// One named material: a name and the key of its material file.
struct Materials {
  std::string material_name;
  std::string material;
  void Reflect(engine::FieldVisitor& v);
};

/// A name-to-material list on a template (the vehicle mall paints its skins from one).
class MaterialItemInfo : public engine::Component {
 public:
  std::vector<Materials> materials;
  /// The material of the first record whose name equals material_name exactly; nothing when there
  /// is no such record or its file is missing (logged as an error naming the record and the file;
  /// a bad file raises naming its key).
  std::optional<engine::Material> GetMaterial(const std::string& material_name) const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
