#pragma once
#include "engine/core/Component.h"
#include "engine/graphics/ComponentList.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

/// A perspective camera at its object's pose, looking along +Z. The enabled camera with the highest
/// depth (the first enabled on ties) is the one the scene is drawn from.
class Camera final : public Component {
 public:
  ~Camera() override { ComponentList<Camera>::Remove(this); }
  std::string_view TypeName() const override { return "Camera"; }

  /// Vertical field of view, degrees.
  float field_of_view = 60.0f;
  /// Near and far clip distances, metres.
  float near_clip_plane = 0.3f;
  float far_clip_plane = 1000.0f;
  /// Colour the view is cleared to (the sky).
  Color background_color{0.49f, 0.67f, 0.86f, 1.0f};
  /// Higher depth wins when several cameras are enabled.
  float depth = 0.0f;
  /// Width / height of the view last drawn (portrait until a renderer says otherwise); not saved.
  float aspect = 9.0f / 16.0f;

  /// The camera the scene is drawn from, or null when none is enabled.
  static Camera* main();
  /// The narrowest screen that sees the whole of a view as laid out, width / height (9:16, the
  /// game's portrait screen).
  static constexpr float kReferenceAspect = 9.0f / 16.0f;
  /// The vertical field of view a camera of field_of_view degrees draws with on a screen of this
  /// width / height, degrees: its own on screens as wide as kReferenceAspect or wider; on narrower
  /// ones (a phone taller than 9:16) widened so that they see as much across as a 9:16 screen.
  static float VerticalFieldOfView(float field_of_view, float aspect);

  /// World-to-view matrix (view space: +X right, +Y up, +Z forward).
  Matrix4x4 world_to_camera_matrix() const;
  /// View-to-clip matrix for a viewport of this width / height (at VerticalFieldOfView).
  Matrix4x4 ProjectionMatrix(float aspect) const;
  /// World point to viewport: x, y in 0..1 from the bottom left, z the distance ahead in metres.
  Vector3 WorldToViewportPoint(const Vector3& world, float aspect) const;
  /// World point to pixels from the bottom left of a width × height screen; z in metres ahead.
  Vector3 WorldToScreenPoint(const Vector3& world, float width, float height) const;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void OnEnable() override { ComponentList<Camera>::Add(this); }
  void OnDisable() override { ComponentList<Camera>::Remove(this); }
};

}  // namespace engine
