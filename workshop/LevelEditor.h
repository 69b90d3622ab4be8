#pragma once
#include <string>
#include <vector>

#include "workshop/LevelDocument.h"
#include "workshop/PartShapes.h"

/// Edits one level with undo and redo. Every edit either leaves the level playable as it was or is
/// refused: it returns "" when done, or the message naming what the edit would break (a start inside
/// a wall, a bay no truck fits, a part beyond the bounds, ...), and the level stays as it was.
/// Places and moves go onto the 0.5 m grid; turns go in 15-degree steps. Lengths in metres, angles in
/// degrees.
class LevelEditor {
 public:
  LevelEditor(LevelDocument level, const std::string& data_dir);

  const LevelDocument& level() const { return level_; }
  PartShapes& shapes() { return shapes_; }
  /// What is wrong with the level as it stands (a level loaded broken may be mended a step at a time).
  std::vector<std::string> Problems() { return problems_; }

  /// Places the template (coins among the coins, the rest among the obstacles) at (x, z), snapped.
  /// A scale is given for parts made to size (walls are unit boxes scaled in place). The crossing's
  /// key (kCrossingKey) places a new signal-light crossing, one a level.
  std::string Place(const std::string& template_key, double x, double z, double yaw = 0,
                    std::optional<std::array<double, 3>> scale = std::nullopt);
  /// Moves part `index` of the level's parts to (x, z), snapped.
  std::string Move(size_t index, double x, double z);
  /// Turns part `index` by `steps` of 15 degrees (positive turns clockwise seen from above).
  std::string Turn(size_t index, int steps);
  std::string Delete(size_t index);
  /// Resizes part `index`, a wall or a decal, by steps of 0.5 m across and along, onto the 0.5 m grid
  /// (a size between two marks goes to the next one the step's way); refused below its minimum.
  std::string Resize(size_t index, int width_steps, int length_steps);
  /// The crossing moved (snapped) or turned as one, the air walls that close its road's ends with it.
  std::string MoveCrossing(double x, double z);
  std::string TurnCrossing(int steps);
  /// Takes the crossing away with its road's air walls and the point the game finds it by.
  std::string DeleteCrossing();
  /// The truck's start: position snapped, heading in 15-degree steps.
  std::string SetStart(GroundPose pose);
  /// The bay: position snapped, heading in 15-degree steps, size as given (above 0).
  std::string SetFinish(FinishBay bay);
  std::string SetShare(double share);
  /// Seconds, or -1 for no limit.
  std::string SetTime(int seconds);
  std::string SetDurability(int health);
  /// The catalogue's truck; the level's skins follow its vehicle name ("truck_semi": "semi").
  std::string SetTruck(const std::string& truck_name);
  std::string SetType(const std::string& level_type);

  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  /// Edits made since the level was loaded or last marked saved.
  bool Changed() const { return !(level_ == saved_); }
  void MarkSaved() { saved_ = level_; }

 private:
  std::string Apply(LevelDocument next);
  // Undo and redo: the level becomes the last of from, and the one it was goes onto to.
  bool StepHistory(std::vector<LevelDocument>& from, std::vector<LevelDocument>& to);
  std::string CheckIndex(size_t index) const;
  std::string PlaceCrossing(GroundPose pose);
  std::string SetCrossingPose(GroundPose pose);

  LevelDocument level_, saved_;
  PartShapes shapes_;
  std::vector<std::string> problems_;
  std::vector<LevelDocument> undo_, redo_;
};

/// Degrees turned a step.
inline constexpr double kTurnStep = 15;
