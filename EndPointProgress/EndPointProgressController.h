#pragma once
#include <vector>

#include "EndPointProgress/EndPointProgressSO.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"

/// The required share per level and the fixed table of 200 jitter offsets that sample a truck's
/// footprint over the finish area.
class EndPointProgressController : public engine::Component {
 public:
  static EndPointProgressController* Instance;

  /// The key of the shares file (an EndPointProgressSO as JSON).
  engine::AssetRef<engine::TextAsset> endPointProgress;
  /// The share returned by the last GetProgress.
  float progress = 0;
  /// 200 points, each coordinate in [-0.5, 0.5]; stored with the template so sampling is the same every run.
  std::vector<engine::Vector2> randomPointList;
  /// Authoring switch: setting it regenerates the jitter table.
  bool IsDown = false;

  /// The required share (0..1) of a level: the first entry for it, else the default; also moves the red line.
  float GetProgress(int32_t level);
  /// Refills the jitter table with 200 uniform points in [-0.5, 0.5]² from the seeded random numbers.
  void RandomAddPoint();
  /// The shares as read from endPointProgress at creation (defaults when it is missing or malformed).
  EndPointProgressSO shares;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
};
