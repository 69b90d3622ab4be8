/*
 * Finds a receiver by the exact name of its game object, scanning the reflected list in order and
 * passing over handles that no longer resolve to an object.
 */
#include "DockrunSDK/DockrunTimeLineGroup.h"

#include "engine/core/GameObject.h"

TimelineReciver* DockrunTimeLineGroup::GetTimelineReciver(const std::string& timeline_name) const {
  for (const auto& r : timelineRecivers)
    if (TimelineReciver* reciver = r.Get(); reciver && reciver->game_object()->name == timeline_name) return reciver;
  return nullptr;
}

engine::ParentFieldsReflected DockrunTimeLineGroup::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, timelineRecivers);
  return parents;
}
