/*
 * Turns each edit into a changed copy of the level and hands it to Apply, the gate in front of the
 * current state. Apply checks the copy and refuses it with a message if it brings a fault the
 * level did not have; otherwise the old state joins the undo history and the copy takes its place.
 * An empty string means success, or that nothing changed. Undo and Redo share StepHistory, which
 * moves whole levels between the two histories. Because edits are judged against problems_, that
 * list has to be renewed whenever level_ is replaced.
 */
#include "workshop/LevelEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include <nlohmann/json.hpp>

#include "workshop/CrossingPart.h"
#include "workshop/LevelChecks.h"
#include "workshop/StageProps.h"

namespace {
double StepYaw(double degrees) { return NormalizedYaw(std::round(degrees / kTurnStep) * kTurnStep); }
// The undo history holds whole levels (a few kilobytes each); this many are plenty for a session.
constexpr size_t kHistory = 500;

// Adds or takes away the named point the game finds the crossing's light by, among the elements'
// named points (their "CommonInfo"); false when the elements have none.
bool NameCrossing(LevelDocument& level, bool named) {
  using Json = nlohmann::ordered_json;
  for (std::string& text : level.kept_components) {
    Json c = Json::parse(text);
    // When "points" is absent the lookup adds a null member, but to the parsed copy, which is
    // dropped here, so the kept text stays as it came.
    if (c.value("$type", "") != "CommonInfo" || !c["points"].is_array()) continue;
    Json& points = c["points"];
    // Runs backwards so that erasing an entry does not shift those still to be visited. Old
    // entries go even when naming, which prevents a duplicate point.
    for (size_t i = points.size(); i-- > 0;)
      if (points[i].value("point_name", "") == kCrossingPoint) points.erase(i);
    if (named) points.push_back(Json{{"point_name", kCrossingPoint}, {"point", {{"ref", kCrossingName}}}});
    text = c.dump();
    return true;
  }
  return false;
}

bool IsRoadWall(const PlacedPart& wall) { return wall.name.rfind(kRoadWallPrefix, 0) == 0; }
// A size stepped along the 0.5 m grid: from between two marks, to the next one the step's way.
double SizeStep(double size, int steps) {
  if (steps == 0) return size;
  const double marks = size / 0.5;
  // From 1.3 m (2.6 marks) one step up gives 1.5 and one step down 1.0. The 1e-9 keeps a size that
  // is a hair off a mark from gaining or losing a step.
  return (steps > 0 ? std::floor(marks + 1e-9) + steps : std::ceil(marks - 1e-9) + steps) * 0.5;
}

double Millionths(double v) { return std::round(v * 1e6) / 1e6 + 0.0; }
}  // namespace

LevelEditor::LevelEditor(LevelDocument level, const std::string& data_dir)
    : level_(std::move(level)), saved_(level_), shapes_(data_dir) {
  // A level may open with faults; they become the baseline that Apply tolerates.
  problems_ = LevelProblems(level_, shapes_);
}

std::string LevelEditor::Apply(LevelDocument next) {
  if (next == level_) return "";
  std::vector<std::string> problems;
  try {
    problems = LevelProblems(next, shapes_);
  } catch (const std::exception& e) {
    return e.what();  // a template that cannot be read, named
  }
  // Faults are matched by their full text, which includes the position. Moving an out-of-bounds
  // cone to another out-of-bounds spot therefore counts as a new fault and is refused, while edits
  // elsewhere still go through.
  for (const std::string& p : problems)
    if (std::find(problems_.begin(), problems_.end(), p) == problems_.end()) return p;
  // Nothing is modified before this point, so a refused edit leaves level and histories intact.
  // The old level has to be moved out before next overwrites it, and redo is cleared because its
  // states follow from the one being left.
  undo_.push_back(std::move(level_));
  if (undo_.size() > kHistory) undo_.erase(undo_.begin());
  redo_.clear();
  level_ = std::move(next);
  problems_ = std::move(problems);
  return "";
}

std::string LevelEditor::CheckIndex(size_t index) const {
  return index < level_.parts.size() ? "" : "there is no part " + std::to_string(index) + " (the level has " + std::to_string(level_.parts.size()) + ")";
}

std::string LevelEditor::Place(const std::string& template_key, double x, double z, double yaw,
                               std::optional<std::array<double, 3>> scale) {
  if (template_key == kCrossingKey) return PlaceCrossing({x, z, yaw});
  LevelDocument next = level_;
  PlacedPart p;
  p.template_key = template_key;
  p.group = template_key.find("/coin.json") != std::string::npos ? PartGroup::coins : PartGroup::obstacles;
  p.x = Snapped(x), p.z = Snapped(z), p.yaw = StepYaw(yaw);
  p.scale = scale;
  try {
    // Called for its exception: a template that cannot be read is refused here.
    shapes_.Of(template_key);
  } catch (const std::exception& e) {
    return e.what();
  }
  // A group's parts stay together: a new coin goes after the last coin, a prop after the last prop.
  auto last = std::find_if(next.parts.rbegin(), next.parts.rend(), [&](const PlacedPart& q) { return q.group == p.group; });
  // The base of a reverse iterator points just past the element found. With parts cone, coin, coin
  // a new wall goes to index 1. If the group is still empty, coins go to the end and props to the
  // front.
  auto at = last == next.parts.rend() ? (p.group == PartGroup::coins ? next.parts.end() : next.parts.begin()) : last.base();
  next.parts.insert(at, p);
  return Apply(std::move(next));
}

std::string LevelEditor::Move(size_t index, double x, double z) {
  if (auto e = CheckIndex(index); !e.empty()) return e;
  LevelDocument next = level_;
  next.parts[index].x = Snapped(x);
  next.parts[index].z = Snapped(z);
  return Apply(std::move(next));
}

std::string LevelEditor::Turn(size_t index, int steps) {
  if (auto e = CheckIndex(index); !e.empty()) return e;
  LevelDocument next = level_;
  // Adds to the present yaw without rounding it to a step first, so a part loaded at an odd angle
  // keeps its offset.
  next.parts[index].yaw = NormalizedYaw(next.parts[index].yaw + steps * kTurnStep);
  return Apply(std::move(next));
}

std::string LevelEditor::Delete(size_t index) {
  if (auto e = CheckIndex(index); !e.empty()) return e;
  LevelDocument next = level_;
  next.parts.erase(next.parts.begin() + static_cast<std::ptrdiff_t>(index));
  return Apply(std::move(next));
}

std::string LevelEditor::Resize(size_t index, int width_steps, int length_steps) {
  if (auto e = CheckIndex(index); !e.empty()) return e;
  const PlacedPart& part = level_.parts[index];
  const auto rule = SizeRuleOf(part.template_key);
  if (!rule || !part.scale) return PartPlace(part) + " has a size of its own; walls and decals are resized";
  if (width_steps != 0 && !rule->across) return PartPlace(part) + " keeps its line's width; it is resized along";
  LevelDocument next = level_;
  std::array<double, 3>& scale = *next.parts[index].scale;
  scale[0] = SizeStep(scale[0], width_steps), scale[2] = SizeStep(scale[2], length_steps);
  // Both sides are tested, even one that was not stepped, and the slack lets a side exactly at its
  // minimum pass.
  if (scale[0] < rule->min_width - 1e-9 || scale[2] < rule->min_length - 1e-9) {
    auto m = [](double v) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", v);
      return std::string(buf);
    };
    return PartPlace(part) + " would be " + m(scale[0]) + " x " + m(scale[2]) + " m: " +
           (rule->across ? "a wall is at least " + m(rule->min_width) + " m thick and " + m(rule->min_length) + " m long"
                         : "a decal is at least " + m(rule->min_length) + " m long");
  }
  return Apply(std::move(next));
}

std::string LevelEditor::PlaceCrossing(GroundPose pose) {
  if (level_.crossing) return "the level has its crossing already: drag it or turn it";
  LevelDocument next = level_;
  next.crossing = NewCrossing({Snapped(pose.x), Snapped(pose.z), StepYaw(pose.yaw)});
  if (!NameCrossing(next, true)) return "the level's elements name no points (no \"CommonInfo\"), so the game would not find a crossing";
  return Apply(std::move(next));
}

// Takes the pose as given: snapping is left to the callers, so turning a crossing that stands off
// the grid does not shift it.
std::string LevelEditor::SetCrossingPose(GroundPose pose) {
  if (!level_.crossing) return "the level has no crossing";
  LevelDocument next = level_;
  CrossingPart& c = *next.crossing;
  const GroundPose was = c.pose;
  c.pose = pose;
  // The road's air walls keep their place beside it: taken into its old space, out of its new one.
  const double turn = was.yaw * std::numbers::pi / 180;
  for (PlacedPart& wall : next.bounds) {
    if (!IsRoadWall(wall)) continue;
    const double dx = wall.x - was.x, dz = wall.z - was.z;
    // Undoes the old turn: with the crossing at yaw 90, a wall 5 m along +X of it has the local
    // place (0, 5). This needs the old pose, saved in was before c.pose was overwritten.
    const GroundPose local{dx * std::cos(turn) - dz * std::sin(turn), dx * std::sin(turn) + dz * std::cos(turn), wall.yaw - was.yaw};
    const GroundPose at = CrossingToWorld(c, local);
    // Rounding clears the residue of sines and cosines, so 6e-17 is stored as 0.
    wall.x = Millionths(at.x), wall.z = Millionths(at.z), wall.yaw = Millionths(at.yaw);
  }
  return Apply(std::move(next));
}

std::string LevelEditor::MoveCrossing(double x, double z) {
  if (!level_.crossing) return "the level has no crossing";
  return SetCrossingPose({Snapped(x), Snapped(z), level_.crossing->pose.yaw});
}

std::string LevelEditor::TurnCrossing(int steps) {
  if (!level_.crossing) return "the level has no crossing";
  const GroundPose p = level_.crossing->pose;
  return SetCrossingPose({p.x, p.z, NormalizedYaw(p.yaw + steps * kTurnStep)});
}

std::string LevelEditor::DeleteCrossing() {
  if (!level_.crossing) return "the level has no crossing";
  LevelDocument next = level_;
  next.crossing.reset();
  std::erase_if(next.bounds, IsRoadWall);
  // The result is ignored, since elements without named points have nothing to take away.
  NameCrossing(next, false);
  return Apply(std::move(next));
}

std::string LevelEditor::SetStart(GroundPose pose) {
  LevelDocument next = level_;
  next.start = {Snapped(pose.x), Snapped(pose.z), StepYaw(pose.yaw)};
  return Apply(std::move(next));
}

std::string LevelEditor::SetFinish(FinishBay bay) {
  // The negated comparisons catch NaN as well as zero and negatives; infinity needs its own test.
  // The size itself is not snapped, unlike the pose.
  if (!(bay.width > 0) || !(bay.length > 0) || !std::isfinite(bay.width) || !std::isfinite(bay.length))
    return "the bay's size must be above 0 m each way";
  LevelDocument next = level_;
  next.finish = {{Snapped(bay.pose.x), Snapped(bay.pose.z), StepYaw(bay.pose.yaw)}, bay.width, bay.length};
  return Apply(std::move(next));
}

std::string LevelEditor::SetShare(double share) {
  LevelDocument next = level_;
  // Kept to whole hundredths, so 0.875 becomes 0.88. The range is left to the checks in Apply,
  // where 0.004 arrives as 0.
  next.required_share = std::round(share * 100) / 100;
  return Apply(std::move(next));
}

std::string LevelEditor::SetTime(int seconds) {
  LevelDocument next = level_;
  next.record.level_time = std::to_string(seconds);
  return Apply(std::move(next));
}

std::string LevelEditor::SetDurability(int health) {
  LevelDocument next = level_;
  next.record.player_health = std::to_string(health);
  return Apply(std::move(next));
}

std::string LevelEditor::SetTruck(const std::string& truck_name) {
  LevelDocument next = level_;
  next.record.truck_name = truck_name;
  // The skin follows the truck's name: "truck_red" gives "red". A name without the prefix leaves
  // the skin as it was.
  if (truck_name.rfind("truck_", 0) == 0) next.record.skin_name = truck_name.substr(6);
  return Apply(std::move(next));
}

std::string LevelEditor::SetType(const std::string& level_type) {
  LevelDocument next = level_;
  next.record.level_type = level_type;
  return Apply(std::move(next));
}

bool LevelEditor::StepHistory(std::vector<LevelDocument>& from, std::vector<LevelDocument>& to) {
  if (from.empty()) return false;
  // The current level is saved to the other history before it is replaced, which makes the step
  // reversible. No fault refuses the step here; the problems are just recomputed for the restored
  // level.
  to.push_back(std::move(level_));
  level_ = std::move(from.back());
  from.pop_back();
  problems_ = LevelProblems(level_, shapes_);
  return true;
}

bool LevelEditor::Undo() { return StepHistory(undo_, redo_); }

bool LevelEditor::Redo() { return StepHistory(redo_, undo_); }
