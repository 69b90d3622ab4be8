#include "engine/timeline/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void AnimatorParameter::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, type);
  DOCKRUN_FIELD(v, default_float);
  DOCKRUN_FIELD(v, default_bool);
}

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
  if (Find(name, "float")) floats_[name] = value;
}

float Animator::GetFloat(const std::string& name) const {
  const AnimatorParameter* p = Find(name, "float");
  if (!p) return 0;
  auto it = floats_.find(name);
  return it != floats_.end() ? it->second : p->default_float;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Find(name, "bool")) bools_[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
  const AnimatorParameter* p = Find(name, "bool");
  if (!p) return false;
  auto it = bools_.find(name);
  return it != bools_.end() ? it->second : p->default_bool;
}

ParentFieldsReflected Animator::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, parameters);
  return parents;
}

}  // namespace engine
