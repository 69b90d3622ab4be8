/*
 * Gives the separately named point fields an index and a name, so that callers can loop over them.
 * Two parallel tables, one of member pointers and one of names, carry the mapping. Access by
 * index, lookup by name and reflection all go through them.
 */
#include "modules/truck_prediction_line/ExecuteSetLine.h"

#include <stdexcept>

namespace {
using Member = engine::Vector3 ExecuteSetLine::*;
constexpr Member kPoints[ExecuteSetLine::kPointCount] = {
    &ExecuteSetLine::line_01, &ExecuteSetLine::line_02, &ExecuteSetLine::line_03, &ExecuteSetLine::line_04,
    &ExecuteSetLine::line_05, &ExecuteSetLine::line_06, &ExecuteSetLine::line_07, &ExecuteSetLine::line_08,
    &ExecuteSetLine::line_09, &ExecuteSetLine::line_10, &ExecuteSetLine::line_11, &ExecuteSetLine::line_12,
    &ExecuteSetLine::line_13, &ExecuteSetLine::line_14, &ExecuteSetLine::line_15, &ExecuteSetLine::line_16,
    &ExecuteSetLine::line_17, &ExecuteSetLine::line_18, &ExecuteSetLine::line_19, &ExecuteSetLine::line_20,
    &ExecuteSetLine::line_21, &ExecuteSetLine::line_22, &ExecuteSetLine::line_23, &ExecuteSetLine::line_24};
// Must keep the order of kPoints: index 9 is line_10 in both. A swapped entry would make Field and
// the reflected name reach another point than Point does.
constexpr const char* kNames[ExecuteSetLine::kPointCount] = {
    "line_01", "line_02", "line_03", "line_04", "line_05", "line_06", "line_07", "line_08",
    "line_09", "line_10", "line_11", "line_12", "line_13", "line_14", "line_15", "line_16",
    "line_17", "line_18", "line_19", "line_20", "line_21", "line_22", "line_23", "line_24"};
}  // namespace

engine::Vector3& ExecuteSetLine::Point(int i) {
  if (i < 0 || i >= kPointCount) throw std::out_of_range("ExecuteSetLine: no point " + std::to_string(i));
  return this->*kPoints[i];
}

// The name must match exactly, with its leading zero: "line_01" finds point 0, "line_1" gives
// null.
engine::Vector3* ExecuteSetLine::Field(const std::string& name) {
  for (int i = 0; i < kPointCount; ++i)
    if (name == kNames[i]) return &(this->*kPoints[i]);
  return nullptr;
}

engine::ParentFieldsReflected ExecuteSetLine::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  for (int i = 0; i < kPointCount; ++i) engine::Visit(v, kNames[i], this->*kPoints[i]);
  return parents;
}
