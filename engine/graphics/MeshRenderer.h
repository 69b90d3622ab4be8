#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/ComponentList.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"

namespace engine {

/// Draws a mesh at its object's pose with a list of materials. Element 0 is the one a skin swaps.
class MeshRenderer : public Component {
 public:
  MeshRenderer() : materials(1) {}
  ~MeshRenderer() override { ComponentList<MeshRenderer>::Remove(this); }
  std::string_view TypeName() const override { return "MeshRenderer"; }

  /// A primitive's name ("box", "cylinder", "sphere", "plane", "wedge"); ignored when a mesh or a
  /// model was set.
  std::string mesh = "box";
  /// Key of a glTF binary model ("models/van_cab.glb"); empty draws the primitive named by mesh.
  /// Each of the model's parts keeps its own colour, but a part whose material is named "skin" is
  /// drawn with materials[0].
  std::string model;
  /// Materials; the renderer draws a primitive with element 0, and a model's skin parts.
  std::vector<Material> materials;
  /// Whether this renderer darkens others under the directional light, and is darkened itself.
  bool cast_shadows = true;
  bool receive_shadows = true;

  /// Element 0 of the materials (added when the list is empty).
  Material& material() {
    if (materials.empty()) materials.emplace_back();
    return materials[0];
  }
  /// Replaces element 0, as a skin does.
  void SetMaterial(const Material& m) { material() = m; }
  /// Draws an own mesh instead of the named primitive; null goes back to the primitive.
  void SetMesh(std::shared_ptr<const Mesh> m) { custom_mesh_ = std::move(m); }
  /// The mesh drawn: the own mesh, else the named primitive (throws naming an unknown name).
  const std::shared_ptr<const Mesh>& shared_mesh() const {
    if (custom_mesh_) return custom_mesh_;
    if (!primitive_ || primitive_name_ != mesh) {
      primitive_ = Mesh::Primitive(mesh);
      primitive_name_ = mesh;
    }
    return primitive_;
  }

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override {
    const auto parents = Component::ReflectFields(v);
    DOCKRUN_FIELD(v, mesh);
    DOCKRUN_FIELD(v, model);
    DOCKRUN_FIELD(v, materials);
    DOCKRUN_FIELD(v, cast_shadows);
    DOCKRUN_FIELD(v, receive_shadows);
    return parents;
  }

  void OnEnable() override { ComponentList<MeshRenderer>::Add(this); }
  void OnDisable() override { ComponentList<MeshRenderer>::Remove(this); }

 private:
  std::shared_ptr<const Mesh> custom_mesh_;
  mutable std::shared_ptr<const Mesh> primitive_;
  mutable std::string primitive_name_;
};

}  // namespace engine
