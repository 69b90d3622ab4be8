/*
 * Picks the winning virtual camera each late step, updates the candidates and writes the resulting
 * view to this object's transform and Camera. A change of winner cuts or starts a timed blend, and
 * the newest override is then laid over that result. The final view is kept in output_, which is
 * where the next blend starts. Updates come before any state is read, so blends and overrides mix
 * views of the same step.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Mathf.h"
#include "engine/core/Clock.h"

namespace engine {

float CameraBrain::blend_progress() const {
  return blending_ && blend_duration_ > 0 ? Mathf::Clamp01(blend_elapsed_ / blend_duration_) : 1.0f;
}

void CameraBrain::LateUpdate() { ManualUpdate(Time::delta_time()); }

void CameraBrain::SetOverride(uint64_t owner, VirtualCamera* from, VirtualCamera* to, float weight) {
  for (Override& o : overrides_)
    if (o.owner == owner) {
      // Updating in place keeps the owner's position in the list, so a waiting sequence does not
      // jump ahead of the one shown, which is the last entry.
      o = {owner, from, to, Mathf::Clamp01(weight)};
      return;
    }
  overrides_.push_back({owner, from, to, Mathf::Clamp01(weight)});
}

void CameraBrain::ReleaseOverride(uint64_t owner) {
  std::erase_if(overrides_, [owner](const Override& o) { return o.owner == owner; });
}

void CameraBrain::ManualUpdate(float dt) {
  Camera* cam = GetComponent<Camera>();
  const float aspect = cam ? cam->aspect : 9.0f / 16.0f;
  VirtualCamera* best = nullptr;
  for (VirtualCamera* vc : VirtualCamera::All())
    if (!best || vc->priority > best->priority ||
        (vc->priority == best->priority && vc->activation_stamp() > best->activation_stamp()))
      best = vc;
  VirtualCamera* live = live_.Get();
  const Override* shown_override = overrides_.empty() ? nullptr : &overrides_.back();
  VirtualCamera* override_cams[2] = {shown_override ? shown_override->from.Get() : nullptr,
                                     shown_override ? shown_override->to.Get() : nullptr};
  const auto is_override_cam = [&](VirtualCamera* vc) { return vc && (vc == override_cams[0] || vc == override_cams[1]); };
  // A camera a sequence cuts to starts from rest, unless it was already on screen.
  const auto newly_overriding = [&](VirtualCamera* vc) {
    if (!is_override_cam(vc) || vc == live) return false;
    for (const auto& h : override_shown_)
      if (h.Get() == vc) return false;
    return true;
  };
  for (VirtualCamera* vc : VirtualCamera::All()) {
    // A camera that goes live with no blend, or for the first time, starts from rest.
    const bool fresh = (vc == best && vc != live && (!live || default_blend == BlendStyle::Cut)) || newly_overriding(vc);
    vc->UpdateState(fresh ? -1.0f : dt, aspect);
  }
  // Cameras a sequence shows need not be enabled; those that are were updated above.
  const auto& enabled = VirtualCamera::All();
  for (int i = 0; i < 2; ++i) {
    VirtualCamera* vc = override_cams[i];
    // Skips the second slot when both name one camera, and cameras updated above, because a second
    // update would advance their damping twice in one step.
    if (!vc || (i == 1 && vc == override_cams[0]) || std::find(enabled.begin(), enabled.end(), vc) != enabled.end())
      continue;
    vc->UpdateState(newly_overriding(vc) ? -1.0f : dt, aspect);
  }
  // Replaced only after both update loops, since newly_overriding compares against the cameras of
  // the previous step.
  override_shown_.clear();
  for (VirtualCamera* vc : override_cams)
    if (vc) override_shown_.push_back(vc);
  if (!best && !shown_override) return;
  // With an override but no enabled camera, the last output stands in for the brain's own view.
  CameraState out = output_;
  if (best) {
    if (best != live) {
      if (live && default_blend != BlendStyle::Cut && default_blend_time > 0) {
        blend_from_state_ = output_;  // whatever was shown, even mid-blend
        // A blend interrupted midway has no single source camera, so null keeps the captured view
        // frozen as the start.
        blend_from_ = blending_ ? nullptr : live;
        blending_ = true;
        // The step that starts a blend does not add dt, so it still shows the old view exactly.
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
    out = best->state();
    if (blending_) {
      if (blend_elapsed_ >= blend_duration_) {
        blending_ = false;
      } else {
        // The source keeps moving during the blend while it is enabled; once disabled or gone, its
        // last captured state is used.
        if (VirtualCamera* from = blend_from_.Get(); from && from->enabled()) blend_from_state_ = from->state();
        float t = blend_elapsed_ / blend_duration_;
        // Smoothstep: a quarter of the way through, t becomes 0.0625 * 2.5 = 0.156; at one half it
        // stays 0.5.
        if (blend_style_ == BlendStyle::EaseInOut) t = t * t * (3 - 2 * t);
        out = CameraState::Lerp(blend_from_state_, out, t);
      }
    }
  }
  if (shown_override) {
    // A null end falls back to the brain's view, blend included, so a sequence can ease in from it
    // or back out to it.
    const CameraState from = override_cams[0] ? override_cams[0]->state() : out;
    const CameraState to = override_cams[1] ? override_cams[1]->state() : out;
    out = CameraState::Lerp(from, to, shown_override->weight);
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
