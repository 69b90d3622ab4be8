#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

/// A parameter an animator declares: a float or a bool with its starting value.
struct AnimatorParameter {
  std::string name;
  /// "float" or "bool".
  std::string type = "float";
  float default_float = 0;
  bool default_bool = false;
  void Reflect(FieldVisitor& v);
};

/// One pose of a blend grid: a value for every float slot of the grid's fields, in field order.
struct AnimatorPose {
  std::vector<float> values;
  void Reflect(FieldVisitor& v);
};

/// Poses laid out on a grid over one or two parameters and blended bilinearly into fields of one
/// component on the animator's object. A bool parameter counts as 0 or 1; outside the grid the
/// nearest edge holds.
struct AnimatorBlendGrid {
  /// Class name of the component whose fields the poses write (on the animator's object).
  std::string component;
  /// Names of the float or vector fields written; their floats (x, y, z for a vector), field by
  /// field, are the slots of each pose.
  std::vector<std::string> fields;
  /// The parameter along the grid's rows and its ascending values; a single value is a flat axis.
  std::string x_parameter;
  std::vector<float> x_values;
  /// The second parameter (empty for a one-parameter grid) and its ascending values.
  std::string y_parameter;
  std::vector<float> y_values;
  /// x_values.size() × y_values.size() poses, x fastest: poses[iy * nx + ix].
  std::vector<AnimatorPose> poses;
  void Reflect(FieldVisitor& v);
};

/// Named float and bool parameters that game code sets and animation reads, and blend grids that
/// turn the parameters into poses every frame (and at once when a parameter changes). A name that is
/// not declared, or is declared with the other type, is a warning naming it and changes nothing.
class Animator : public Component {
 public:
  std::string_view TypeName() const override { return "Animator"; }

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorBlendGrid> blend_grids;

  /// Sets a float parameter.
  void SetFloat(const std::string& name, float value);
  /// A float parameter's value (0 for an unknown one).
  float GetFloat(const std::string& name) const;
  /// Sets a bool parameter.
  void SetBool(const std::string& name, bool value);
  /// A bool parameter's value (false for an unknown one).
  bool GetBool(const std::string& name) const;
  /// Writes every blend grid's pose for the current parameters. A grid whose data does not fit
  /// (sizes, order, unknown component or field) raises naming the object, grid and value, once: it
  /// is then left alone.
  void Evaluate();

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;
  void Update() override { Evaluate(); }

 private:
  struct GridTarget {
    Handle<Component> component;
    std::vector<float*> slots;
    bool failed = false;
  };
  const AnimatorParameter* Find(const std::string& name, const char* type) const;
  float AxisValue(const std::string& name) const;
  void Bind(size_t grid);
  std::map<std::string, float> floats_;
  std::map<std::string, bool> bools_;
  std::vector<GridTarget> targets_;
};

}  // namespace engine
