/*
 * Converts the point list to and from JSON through one reflected field, so reading and writing
 * share the same key.
 */
#include "modules/truck_prediction_line/PredictionLinePos.h"

#include "engine/json/Json.h"

void PredictionLinePos::Reflect(engine::FieldVisitor& v) { DOCKRUN_FIELD(v, lineList); }

PredictionLinePos PredictionLinePos::Parse(const std::string& text, const std::string& file) {
  return engine::ParseJson<PredictionLinePos>(text, file);
}

std::string PredictionLinePos::ToJson() const {
  // Reflect is not const, so the record is written through a copy.
  PredictionLinePos copy = *this;
  return engine::WriteIndentedJson(copy);
}
