/*
 * Runs reactions by signal name: Receive walks the data-bound list first, then the one filled by
 * AddReaction, and reports whether a reaction matched the exact name.
 */
#include "engine/timeline/SignalReceiver.h"

namespace engine {

void SignalReaction::Reflect(FieldVisitor& v) {
  DOCKRUN_FIELD(v, signal);
  DOCKRUN_FIELD(v, reaction);
}

void SignalReceiver::AddReaction(const std::string& signal, std::function<void()> reaction) {
  code_reactions_.emplace_back(signal, std::move(reaction));
}

bool SignalReceiver::Receive(const std::string& signal) {
  bool any = false;
  // Copies: a reaction may change the lists (or destroy this receiver's object).
  const std::vector<SignalReaction> bound = reactions;
  const auto in_code = code_reactions_;
  for (const SignalReaction& r : bound)
    if (r.signal == signal) {
      any = true;
      r.reaction.Invoke();
    }
  // An empty function added in code is passed over and does not count as a reaction, so it alone
  // gives false.
  for (const auto& [name, fn] : in_code)
    if (name == signal && fn) {
      any = true;
      fn();
    }
  return any;
}

ParentFieldsReflected SignalReceiver::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, reactions);
  return parents;
}

}  // namespace engine
