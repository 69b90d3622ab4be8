/*
 * Turns named parameters into blended poses written straight into the float fields of a sibling
 * component. SetFloat and SetBool store a value and call Evaluate at once; Update calls it too.
 * Evaluate binds a grid on first use: Bind checks the grid's data and collects the addresses of
 * the target floats through reflection, and later passes reuse those pointers. Locate then finds
 * the grid cell for each axis and the four surrounding poses are mixed. Reading the fields anew
 * drops the bindings.
 */
#include "engine/timeline/Animator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void AnimatorParameter::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, type);
  DOCKRUN_FIELD(v, default_float);
  DOCKRUN_FIELD(v, default_bool);
}

void AnimatorPose::Reflect(FieldVisitor& v) { DOCKRUN_FIELD(v, values); }

void AnimatorBlendGrid::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, component);
  DOCKRUN_FIELD(v, fields);
  DOCKRUN_FIELD(v, x_parameter);
  DOCKRUN_FIELD(v, x_values);
  DOCKRUN_FIELD(v, y_parameter);
  DOCKRUN_FIELD(v, y_values);
  DOCKRUN_FIELD(v, poses);
}

namespace {

// Collects the addresses of the floats inside one named field of a component (one for a float,
// three for a vector), without changing anything.
class FloatSlotFinder final : public SkippingVisitor {
 public:
  explicit FloatSlotFinder(std::string_view field) : field_(field) {}
  // Only the outermost name is compared; once inside the wanted field, nested names are all
  // entered, so each float of a vector is collected.
  bool Enter(std::string_view name) override {
    if (depth_ == 0 && name != field_) return false;
    if (depth_ == 0) found_ = true;
    ++depth_;
    return true;
  }
  void Leave() override { --depth_; }
  void Value(float& v) override {
    if (depth_ > 0) slots.push_back(&v);
  }
  // Only fixed-size values keep their addresses; a list may move its elements.
  size_t BeginList(size_t) override {
    if (depth_ > 0) list_ = true;
    return 0;
  }
  bool found() const { return found_; }
  bool list() const { return list_; }
  std::vector<float*> slots;

 private:
  std::string_view field_;
  int depth_ = 0;
  bool found_ = false, list_ = false;
};

// Accepts the full type name or its last part: "a::b::Door" matches "a::b::Door" and "Door", but
// not "b::Door".
bool SameClass(const Component& c, const std::string& name) {
  const std::string_view type = c.TypeName();
  if (type == name) return true;
  const size_t colons = type.rfind("::");
  return colons != std::string_view::npos && type.substr(colons + 2) == name;
}

// The <= makes equal neighbours count as unsorted, so {0, 1, 1} is refused. Locate depends on
// this, as it divides by the gap between neighbours.
bool Ascending(const std::vector<float>& values) {
  return !values.empty() && std::is_sorted(values.begin(), values.end(), [](float a, float b) { return a <= b; });
}

// The cell of value on an axis and the weight of its upper end.
void Locate(const std::vector<float>& axis, float value, size_t* lower, float* t) {
  // A single-value axis, or a value at or below the first entry, takes the first pose at full
  // weight.
  if (axis.size() < 2 || value <= axis.front()) {
    *lower = 0;
    *t = 0;
    return;
  }
  // Uses the last cell with its upper end at full weight, so lower + 1 is still a valid index.
  if (value >= axis.back()) {
    *lower = axis.size() - 2;
    *t = 1;
    return;
  }
  // The value now lies strictly between the axis ends, so both neighbours exist. On {0, 1, 3},
  // value 2 gives upper_bound index 2, cell 1 and weight (2 - 1) / (3 - 1) = 0.5.
  size_t i = static_cast<size_t>(std::upper_bound(axis.begin(), axis.end(), value) - axis.begin()) - 1;
  *lower = i;
  *t = (value - axis[i]) / (axis[i + 1] - axis[i]);
}

}  // namespace

// The first parameter with the name decides: if its type differs, the search ends with a warning,
// even if a later one would fit.
const AnimatorParameter* Animator::Find(const std::string& name, const char* type) const {
  for (const AnimatorParameter& p : parameters)
    if (p.name == name) {
      if (p.type == type) return &p;
      Log::Warning("animator on '" + game_object()->Path() + "': parameter '" + name + "' is a " + p.type +
                   ", not a " + type);
      return nullptr;
    }
  Log::Warning("animator on '" + game_object()->Path() + "': no " + type + " parameter '" + name + "'");
  return nullptr;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (!Find(name, "float")) return;
  floats_[name] = value;
  Evaluate();
}

float Animator::GetFloat(const std::string& name) const {
  const AnimatorParameter* p = Find(name, "float");
  if (!p) return 0;
  // Defaults are not copied into the map, so a parameter that was never set follows its declared
  // default.
  auto it = floats_.find(name);
  return it != floats_.end() ? it->second : p->default_float;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (!Find(name, "bool")) return;
  bools_[name] = value;
  Evaluate();
}

bool Animator::GetBool(const std::string& name) const {
  const AnimatorParameter* p = Find(name, "bool");
  if (!p) return false;
  auto it = bools_.find(name);
  return it != bools_.end() ? it->second : p->default_bool;
}

// Looks up the declared type first, so that a bool axis reads 1 or 0 without the type warning
// GetFloat would give.
float Animator::AxisValue(const std::string& name) const {
  for (const AnimatorParameter& p : parameters)
    if (p.name == name) return p.type == "bool" ? (GetBool(name) ? 1.0f : 0.0f) : GetFloat(name);
  return GetFloat(name);  // warns about the unknown name
}

void Animator::Bind(size_t index) {
  GridTarget& target = targets_[index];
  const AnimatorBlendGrid& grid = blend_grids[index];
  const std::string where = "animator on '" + game_object()->Path() + "', blend grid " + std::to_string(index) + ": ";
  // Marked first, so a grid that does not fit raises once and is then left alone.
  target.failed = true;
  target.slots.clear();
  Component* component = nullptr;
  // With several components of the same class, the first in the object's order is driven.
  for (const auto& c : game_object()->components())
    if (SameClass(*c, grid.component)) {
      component = c.get();
      break;
    }
  if (!component) throw std::runtime_error(where + "no component '" + grid.component + "' on the object");
  for (const std::string& field : grid.fields) {
    // A new finder for each field, because its found, list and slots results describe one field
    // only.
    FloatSlotFinder finder(field);
    component->Reflect(finder);
    if (!finder.found() || finder.list() || finder.slots.empty())
      throw std::runtime_error(where + "'" + grid.component + "' has no float or vector field '" + field + "'");
    // Slots follow the order of fields: a three-float vector and then a float make four slots, so
    // each pose needs four values in that order.
    target.slots.insert(target.slots.end(), finder.slots.begin(), finder.slots.end());
  }
  const auto declared = [&](const std::string& name) {
    return std::any_of(parameters.begin(), parameters.end(), [&](const AnimatorParameter& p) { return p.name == name; });
  };
  if (!declared(grid.x_parameter)) throw std::runtime_error(where + "no parameter '" + grid.x_parameter + "'");
  if (!grid.y_parameter.empty() && !declared(grid.y_parameter))
    throw std::runtime_error(where + "no parameter '" + grid.y_parameter + "'");
  if (!Ascending(grid.x_values)) throw std::runtime_error(where + "x_values must be one or more ascending numbers");
  const bool two_axes = !grid.y_parameter.empty();
  if (two_axes && !Ascending(grid.y_values)) throw std::runtime_error(where + "y_values must be one or more ascending numbers");
  // Three x values and two y values need six poses; without a y parameter, three are enough and
  // y_values is ignored.
  const size_t expected = grid.x_values.size() * (two_axes ? grid.y_values.size() : 1);
  if (grid.poses.size() != expected)
    throw std::runtime_error(where + std::to_string(grid.poses.size()) + " poses for a grid of " + std::to_string(expected));
  for (size_t i = 0; i < grid.poses.size(); ++i)
    if (grid.poses[i].values.size() != target.slots.size())
      throw std::runtime_error(where + "pose " + std::to_string(i) + " has " + std::to_string(grid.poses[i].values.size()) +
                               " values for " + std::to_string(target.slots.size()) + " slots");
  // Set only after every check has passed, because Evaluate takes a target with a component as
  // fully bound and indexes poses and slots without further checks.
  target.component = Handle<Component>(component);
  target.failed = false;
}

void Animator::Evaluate() {
  // A changed number of grids discards all bindings, which also gives grids that failed before
  // another try.
  if (targets_.size() != blend_grids.size()) targets_.assign(blend_grids.size(), GridTarget{});
  for (size_t g = 0; g < blend_grids.size(); ++g) {
    GridTarget& target = targets_[g];
    if (!target.component) {
      if (target.failed) continue;
      // An exception here leaves Evaluate, so the grids after this one are not written in this
      // call; the next call skips the failed grid and reaches them.
      Bind(g);
    }
    const AnimatorBlendGrid& grid = blend_grids[g];
    const size_t nx = grid.x_values.size();
    size_t ix = 0, iy = 0;
    float tx = 0, ty = 0;
    Locate(grid.x_values, AxisValue(grid.x_parameter), &ix, &tx);
    if (!grid.y_parameter.empty()) Locate(grid.y_values, AxisValue(grid.y_parameter), &iy, &ty);
    // Clamped for a single-value axis, where ix + 1 would point past the only column.
    const size_t ix1 = std::min(ix + 1, nx - 1);
    // A one-parameter grid counts as one row: iy and iy1 are both 0, so low equals high and ty has
    // no effect.
    const size_t ny = grid.y_parameter.empty() ? 1 : grid.y_values.size();
    const size_t iy1 = std::min(iy + 1, ny - 1);
    const std::vector<float>& p00 = grid.poses[iy * nx + ix].values;
    const std::vector<float>& p10 = grid.poses[iy * nx + ix1].values;
    const std::vector<float>& p01 = grid.poses[iy1 * nx + ix].values;
    const std::vector<float>& p11 = grid.poses[iy1 * nx + ix1].values;
    for (size_t s = 0; s < target.slots.size(); ++s) {
      // Blends along x on both rows, then between the rows. With p00 = 0, p10 = 2, p01 = 4, p11 =
      // 6, tx = 0.5 and ty = 0.25, low is 1, high is 5 and the slot gets 2.
      const float low = p00[s] + (p10[s] - p00[s]) * tx;
      const float high = p01[s] + (p11[s] - p01[s]) * tx;
      *target.slots[s] = low + (high - low) * ty;
    }
  }
}

// Reading clears only the bindings; values set through SetFloat and SetBool stay and still
// override the defaults read.
ParentFieldsReflected Animator::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, parameters);
  DOCKRUN_FIELD(v, blend_grids);
  // Grids read anew are bound anew.
  if (v.reading()) targets_.clear();
  return parents;
}

}  // namespace engine
