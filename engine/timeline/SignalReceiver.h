#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Callbacks.h"

namespace engine {

/// What a signal does on this object: the callbacks bound in data to the signal's name.
struct SignalReaction {
  std::string signal;
  Callbacks reaction;
  void Reflect(FieldVisitor& v);
};

/// Receives the signals of a sequence's signal track bound to this object (or of a player on this
/// object whose signal track is unbound) and runs the reactions bound to each signal's name.
class SignalReceiver : public Component {
 public:
  std::string_view TypeName() const override { return "SignalReceiver"; }

  std::vector<SignalReaction> reactions;

  /// Adds a reaction in code, run after the data-bound ones of the same signal.
  void AddReaction(const std::string& signal, std::function<void()> reaction);
  /// Runs every reaction to that signal, in order; true when there was one. Errors reach the caller.
  bool Receive(const std::string& signal);

 protected:
  ParentFieldsReflected ReflectFields(FieldVisitor& v) override;

 private:
  std::vector<std::pair<std::string, std::function<void()>>> code_reactions_;
};

}  // namespace engine
