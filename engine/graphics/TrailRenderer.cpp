/*
 * Keeps a time-ordered queue of positions: each late step drops expired points from the front,
 * then may append the current one at the back.
 */
#include "engine/graphics/TrailRenderer.h"

#include "engine/core/Transform.h"
#include "engine/core/Clock.h"

namespace engine {

void TrailRenderer::LateUpdate() {
  const float now = Time::time();
  while (!points_.empty() && now - points_.front().birth_time > time) points_.pop_front();
  if (!emitting) return;
  const Vector3 p = transform()->position();
  // Distance is measured from the last laid point, not the last frame, so slow movement still adds
  // up to a new point.
  if (points_.empty() || Vector3::Distance(points_.back().position, p) >= min_vertex_distance)
    points_.push_back({p, now});
}

ParentFieldsReflected TrailRenderer::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, emitting);
  DOCKRUN_FIELD(v, time);
  DOCKRUN_FIELD(v, start_width);
  DOCKRUN_FIELD(v, end_width);
  DOCKRUN_FIELD(v, start_color);
  DOCKRUN_FIELD(v, end_color);
  DOCKRUN_FIELD(v, min_vertex_distance);
  DOCKRUN_FIELD(v, material);
  return parents;
}

}  // namespace engine
