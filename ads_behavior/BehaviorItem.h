#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "runtime/Variant.h"

/// An analytics event's parameters: string keys to untyped values (texts in this game), in the order
/// they were put in, which is the order the services receive them.
using BehaviorParam = std::vector<std::pair<std::string, Variant>>;

/// A parameter value as the analytics services take it: texts as they are, flags as "true"/"false",
/// numbers as C-locale text, null as "". Throws std::invalid_argument naming the key for any other kind.
std::string BehaviorParamText(const std::string& key, const Variant& value);

/// Base of the analytics implementations the analytics facade hands every event to.
class BehaviorItem : public engine::Component {
 public:
  /// The name callers may address this implementation by.
  virtual std::string GetItemName();
  /// Reports one event with its parameters.
  virtual void BehaviorReport(const std::string& behavior_name, const BehaviorParam& behavior_param);
};
