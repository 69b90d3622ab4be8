#pragma once
#include <string>
#include <vector>

#include "DockrunSDK/TimelineReciver.h"
#include "engine/core/Component.h"

/// The show styles of a truck, at its named point "timeline_group".
class DockrunTimeLineGroup : public engine::Component {
 public:
  std::vector<engine::Handle<TimelineReciver>> timelineRecivers;

  /// The first receiver whose object is named timeline_name, or null.
  TimelineReciver* GetTimelineReciver(const std::string& timeline_name) const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
