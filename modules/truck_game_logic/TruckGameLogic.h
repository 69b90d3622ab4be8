#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "modules/truck_game_logic/TruckPoints.h"
#include "runtime/APISystem.h"
#include "runtime/CommonInfo.h"

namespace engine {
class PhysicsWorld;
struct QueryFilter;
}  // namespace engine

/// Decides when a level is won and runs its ends. While the player operates the controls, each
/// truck part's footprint is sampled on a jittered 10 × 20 grid by downward rays against the finish
/// area; reaching the level's required share freezes the truck and plays the finishing show before
/// the victory panel. A defeat freezes the truck and shows the defeat panel.
class TruckGameLogic : public engine::Component {
 public:
  /// Sample points per truck part (10 across, 20 along).
  static constexpr int kColumns = 10, kRows = 20, kPointsPerPart = kColumns * kRows;
  /// Length of the downward rays, metres.
  static constexpr float kRayLength = 100.0f;
  /// The rays' direction: straight down.
  static constexpr engine::Vector3 kDown{0, -1, 0};

  std::vector<TruckPoints> truck_points;
  APIFunctionTable api_functions{TruckGameLogicNames::system};
  bool is_truck_moving = false;
  int32_t in_finish_area_count = 0;
  engine::Handle<CommonInfo> current_elements_commoninfo;
  bool is_finsh = false;
  /// The required share of sample points, 0..1.
  float currentProgress = 0.9f;

  /// Fills the function table, registers the dispatcher and the message receivers.
  void OnLoaded();
  /// The dispatcher: the named operation's result, null for a name not in the table.
  Variant OnCameraControlSystemAPI(const std::string& function, const ContentArray& param);
  /// Prepares the measurement for the current truck: its parts and the level's required share.
  void StartGameLogic();
  /// Appends the part if it has the "point" child with its four corners.
  void BuildTruckPoint(engine::Transform* part);
  /// Measures when the controls are operated and the first part is there.
  void CheckFinishArea();
  /// Counts the sample points of every part above the finish area.
  void CheckInFinishCount();
  /// A part's sample points in world space (metres), in the order they are counted; false when its
  /// corners went with its object.
  bool SamplePoints(const TruckPoints& part, std::array<engine::Vector3, kPointsPerPart>& out) const;
  /// Whether a downward ray from the world point (metres) meets the finish area within 100 m.
  bool IsPointInFinishArea(const engine::Vector3& point) const;
  /// Sample points above the finish area as a percentage of all, 0 without parts.
  float GetInFinishAreaPercent() const;
  /// The win test: once the share is reached, the truck freezes and the finishing show starts.
  void CheckIsGameFinish();
  /// Freezes the truck for good: timer paused, bodies kinematic, effects off, panels hidden, "game_finish".
  void GameFinish();
  /// The end of the finishing show: "game_win", "game_state" [true], the victory panel and the report.
  void GameWin();
  /// The defeat ("game_defeat"): freezes the truck and shows the defeat panel.
  void GameDefeat();
  /// A revive: the level is playable again.
  void GameRevive();
  /// Sparks on the level's "fire_works" point.
  void FireWorks();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Update() override;

 private:
  // The table of offsets the sample points are moved by (empty without a progress controller).
  static const std::vector<engine::Vector2>& Jitter();
  // The least and greatest offsets of the table's entries that move sample points (0 included), and
  // the table they were read from.
  struct JitterRange {
    engine::Vector2 min{0, 0}, max{0, 0};
    const engine::Vector2* data = nullptr;
    size_t size = static_cast<size_t>(-1);
  };
  const JitterRange& JitterRangeNow();
  // Whether any ray of the part's measurement may meet what filter accepts (false: none can).
  bool MayBeOverFinishArea(const TruckPoints& part, const JitterRange& jitter, engine::PhysicsWorld& physics,
                           const engine::QueryFilter& filter) const;
  void OnOperate();
  void OnRelease();
  void SetIsFinshFalse();
  void StopFinishSequence();
  engine::Routine FinishSequence(engine::Handle<engine::Object> timeline, engine::Handle<CommonInfo> elements);
  engine::RoutineHandle finish_sequence_;
  JitterRange jitter_range_;
  engine::Handle<CommonInfo> elements_info_;  // the level elements' info as last found
};
