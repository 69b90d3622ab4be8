#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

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

/// Named float and bool parameters that game code sets and animation reads. A name that is not
/// declared, or is declared with the other type, is a warning naming it and changes nothing.
class Animator : public Component {
 public:
  std::string_view TypeName() const override { return "Animator"; }

  std::vector<AnimatorParameter> parameters;

  /// Sets a float parameter.
  void SetFloat(const std::string& name, float value);
  /// A float parameter's value (0 for an unknown one).
  float GetFloat(const std::string& name) const;
  /// Sets a bool parameter.
  void SetBool(const std::string& name, bool value);
  /// A bool parameter's value (false for an unknown one).
  bool GetBool(const std::string& name) const;

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;

 private:
  const AnimatorParameter* Find(const std::string& name, const char* type) const;
  std::map<std::string, float> floats_;
  std::map<std::string, bool> bools_;
};

}  // namespace engine
