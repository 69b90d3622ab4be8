#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Reflect.h"

namespace engine {

class GameObject;

/// One callback bound in data: a method (no argument or one) of a component on a target object,
/// as an editor binds a button's click or a timeline signal.
struct PersistentCall {
  Handle<GameObject> target;
  std::string component;  // class name of the component on target
  std::string method;     // name the component's Reflect gives the method
  MethodArg arg;
  void Reflect(FieldVisitor& v);
};

/// An ordered list of bound callbacks.
struct Callbacks {
  std::vector<PersistentCall> calls;
  /// Calls each in order; a call whose target is gone, or names a component or method that is not
  /// there, is skipped (the latter with an error line). Errors raised by a method reach the caller.
  void Invoke() const;
  void Reflect(FieldVisitor& v) { Visit(v, "calls", calls); }
};

/// Finds a bindable method by name on a component (through its Reflect); an empty function if absent.
std::function<void(const MethodArg&)> FindMethod(Component* component, std::string_view method);

}  // namespace engine
