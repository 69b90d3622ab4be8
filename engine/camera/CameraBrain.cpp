#include "engine/camera/CameraBrain.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Mathf.h"
#include "engine/time/Clock.h"

namespace engine {

float CameraBrain::blend_progress() const {
  return blending_ && blend_duration_ > 0 ? Mathf::Clamp01(blend_elapsed_ / blend_duration_) : 1.0f;
}

void CameraBrain::LateUpdate() { ManualUpdate(Time::delta_time()); }

void CameraBrain::ManualUpdate(float dt) {
  Camera* cam = GetComponent<Camera>();
  const float aspect = cam ? cam->aspect : 9.0f / 16.0f;
  VirtualCamera* best = nullptr;
  for (VirtualCamera* vc : VirtualCamera::All())
    if (!best || vc->priority > best->priority ||
        (vc->priority == best->priority && vc->activation_stamp() > best->activation_stamp()))
      best = vc;
  VirtualCamera* live = live_.Get();
  for (VirtualCamera* vc : VirtualCamera::All()) {
    // A camera that goes live with no blend, or for the first time, starts from rest.
    const bool fresh = vc == best && vc != live && (!live || default_blend == BlendStyle::Cut);
    vc->UpdateState(fresh ? -1.0f : dt, aspect);
  }
  if (!best) return;
  if (best != live) {
    if (live && default_blend != BlendStyle::Cut && default_blend_time > 0) {
      blend_from_state_ = output_;  // whatever was shown, even mid-blend
      blend_from_ = blending_ ? nullptr : live;
      blending_ = true;
      blend_elapsed_ = 0;
      blend_duration_ = default_blend_time;
      blend_style_ = default_blend;
    } else {
      blending_ = false;
    }
    live_ = best;
  } else if (blending_) {
    blend_elapsed_ += dt;
  }
  CameraState out = best->state();
  if (blending_) {
    if (blend_elapsed_ >= blend_duration_) {
      blending_ = false;
    } else {
      if (VirtualCamera* from = blend_from_.Get(); from && from->enabled()) blend_from_state_ = from->state();
      float t = blend_elapsed_ / blend_duration_;
      if (blend_style_ == BlendStyle::EaseInOut) t = t * t * (3 - 2 * t);
      out = CameraState::Lerp(blend_from_state_, out, t);
    }
  }
  output_ = out;
  transform()->SetPositionAndRotation(out.position, out.rotation);
  if (cam) cam->field_of_view = out.field_of_view;
}

ParentFieldsReflected CameraBrain::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, default_blend);
  DOCKRUN_FIELD(v, default_blend_time);
  return parents;
}

}  // namespace engine
