/*
 * Converts untyped event parameters to text and gives analytics implementations a base that
 * ignores events.
 */
#include "ads_behavior/BehaviorItem.h"

#include <stdexcept>

#include "engine/json/NumberText.h"

std::string BehaviorParamText(const std::string& key, const Variant& value) {
  if (value.is_string()) return value.AsString();
  if (value.is_null()) return "";
  if (value.is_bool()) return value.AsBool() ? "true" : "false";
  if (value.is_int()) return std::to_string(value.AsInt());
  if (value.is_float()) return engine::FloatToShortestText(value.AsFloat());
  // Reached by any kind not handled above; the key is included so the message identifies the
  // offending parameter.
  throw std::invalid_argument("analytics parameter '" + key + "' holds a " + value.KindName() + ", not a text");
}

std::string BehaviorItem::GetItemName() { return ""; }
void BehaviorItem::BehaviorReport(const std::string&, const BehaviorParam&) {}
