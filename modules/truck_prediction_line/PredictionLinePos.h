#pragma once
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/math/Vector.h"

/// The prediction line's points as the authoring tool keeps them: {"lineList": [{"x", "y", "z"}, ...]}.
struct PredictionLinePos {
  std::vector<engine::Vector3> lineList;
  void Reflect(engine::FieldVisitor& v);

  /// Reads the record from JSON text; errors name file and the value at fault.
  static PredictionLinePos Parse(const std::string& text, const std::string& file);
  /// The record as indented JSON.
  std::string ToJson() const;
};
