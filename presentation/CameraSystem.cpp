/*
 * Keeps the scene's cameras, places and shake sources for lookup through the shared instance,
 * which Awake sets. Camera items add themselves through RegistCameraItem, while the other lists
 * are exposed as reflected fields. ImpulseCamera builds on GetImpulseSource, and lookups that find
 * nothing give null instead of throwing.
 */
#include "presentation/CameraSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraImpulse.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "presentation/CameraItem.h"

CameraSystem* CameraSystem::instance = nullptr;

void CameraImpulseSources::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, impluse_name);
  DOCKRUN_FIELD(v, impluse_source);
}

void CameraSystem::Awake() { instance = this; }

void CameraSystem::OnDestroy() {
  // Clears the slot only if it still points here, so a system that replaced this one stays
  // reachable.
  if (instance == this) instance = nullptr;
}

void CameraSystem::RegistCameraItem(CameraItem* camera_item) {
  if (!camera_item) return;
  if (std::none_of(camera_items.begin(), camera_items.end(), [&](const auto& h) { return h.Get() == camera_item; }))
    camera_items.emplace_back(camera_item);
}

void CameraSystem::RemoveCameraItem(CameraItem* camera_item) {
  // A null argument matches the entries whose handle yields null, and so removes those.
  std::erase_if(camera_items, [&](const auto& h) { return h.Get() == camera_item; });
}

engine::Transform* CameraSystem::GetPoint(const std::string& point_name) const {
  // The first match ends the search even if its handle is empty; a later entry of the same name is
  // not tried.
  for (const Points& p : points)
    if (p.point_name == point_name) return p.point.Get();
  return nullptr;
}

engine::ImpulseSource* CameraSystem::GetImpulseSource(const std::string& impluse_name) const {
  for (const CameraImpulseSources& s : impluse_sources)
    if (s.impluse_name == impluse_name) return s.impluse_source.Get();
  return nullptr;
}

void CameraSystem::ImpulseCamera(const std::string& impluse_name, const engine::Vector3& impluse_position) {
  engine::ImpulseSource* source = GetImpulseSource(impluse_name);
  if (!source) return;
  // The move comes first so that the impulse is emitted from the new place. The source stays there
  // afterwards.
  source->transform()->SetPosition(impluse_position);
  source->GenerateImpulse();
}

engine::CameraBrain* CameraSystem::GetMainCameraBrain() const {
  engine::Camera* camera = current_camera.Get();
  return camera ? camera->GetComponent<engine::CameraBrain>() : nullptr;
}

engine::ParentFieldsReflected CameraSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, camera_items);
  DOCKRUN_FIELD(v, current_camera);
  DOCKRUN_FIELD(v, points);
  DOCKRUN_FIELD(v, impluse_sources);
  return parents;
}
