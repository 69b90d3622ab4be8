/*
 * Moves a line shape between a JSON record, the named point fields and the renderer. Init fills
 * the references, parses the text asset into predictionLinePos and lets SetLine copy it to the
 * fields and the renderer. SetLineRenderer goes from the fields to the renderer alone. Load and
 * Save exchange predictionLinePos with the project file and touch neither, so SetLine must follow
 * Load to show the result. Edits made in the fields are not copied back into predictionLinePos.
 */
#include "modules/truck_prediction_line/PredictionLineDebug.h"

#include <filesystem>

#include "engine/graphics/LineRenderer.h"
#include "engine/platform/Files.h"
#include "engine/timeline/Animator.h"
#include "modules/truck_prediction_line/ExecuteSetLine.h"
#include "modules/truck_prediction_line/PredictionLineLogic.h"

namespace {
// "line_" + the number with two digits: line_01 ... line_24.
std::string PointFieldName(size_t i) {
  // Index 8 gives "line_09" and index 9 gives "line_10", matching the field names that
  // ExecuteSetLine looks up.
  const std::string n = std::to_string(i + 1);
  return "line_" + (n.size() < 2 ? "0" + n : n);
}
}  // namespace

engine::LineRenderer* PredictionLineDebug::LineRenderer() const {
  const PredictionLineLogic* logic = lineLogic.Get();
  return logic ? logic->lineRenderer.Get() : nullptr;
}

void PredictionLineDebug::Init() {
  if (!executeSetLine) executeSetLine = engine::Handle<ExecuteSetLine>(GetComponent<ExecuteSetLine>());
  if (!lineLogic) lineLogic = engine::Handle<PredictionLineLogic>(GetComponent<PredictionLineLogic>());
  if (PredictionLineLogic* logic = lineLogic.Get()) {
    if (!logic->lineRenderer) logic->lineRenderer = engine::Handle<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
    if (!logic->executeSetLine) logic->executeSetLine = executeSetLine;
    // Unlike the other references, the animator is taken from this object on every call, even when
    // one was already set.
    logic->animator = engine::Handle<engine::Animator>(GetComponent<engine::Animator>());
  }
  if (const engine::TextAsset* asset = text.Get()) {
    predictionLinePos = PredictionLinePos::Parse(asset->text, asset->key);
    SetLine();
  }
}

void PredictionLineDebug::SetLine() {
  engine::LineRenderer* line = LineRenderer();
  ExecuteSetLine* points = executeSetLine.Get();
  const auto& list = predictionLinePos.lineList;
  // The renderer takes the length of the loaded list, which need not be 24.
  if (line) line->SetPositionCount(static_cast<int>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    const engine::Vector3& p = list[i];
    // The renderer gets y and z swapped while the field keeps the point as loaded: (1, 2, 3) is
    // drawn at (1, 3, 2) and stored as (1, 2, 3).
    if (line) line->SetPosition(static_cast<int>(i), {p.x, p.z, p.y});
    // A 25th point asks for "line_25", which no field has, so it is drawn but not stored. A
    // shorter list leaves the remaining fields as they were.
    if (engine::Vector3* field = points ? points->Field(PointFieldName(i)) : nullptr) *field = p;
  }
}

// The renderer and predictionLinePos keep their points; SetLineRenderer has to run for the cleared
// fields to show.
void PredictionLineDebug::Clear() {
  if (ExecuteSetLine* points = executeSetLine.Get())
    for (int i = 0; i < ExecuteSetLine::kPointCount; ++i) points->Point(i) = engine::Vector3();
}

void PredictionLineDebug::SetLineRenderer() {
  engine::LineRenderer* line = LineRenderer();
  ExecuteSetLine* points = executeSetLine.Get();
  if (!line || !points) return;
  line->SetPositionCount(ExecuteSetLine::kPointCount);
  for (int i = 0; i < ExecuteSetLine::kPointCount; ++i) {
    const engine::Vector3& p = points->Point(i);
    line->SetPosition(i, {p.x, p.z, 0});
  }
}

std::string PredictionLineDebug::FilePath() const { return engine::Files::Join(project_folder, kFileName); }

bool PredictionLineDebug::Load() {
  // Without the folder, predictionLinePos stays as it was.
  if (!std::filesystem::is_directory(project_folder)) return false;
  predictionLinePos = PredictionLinePos::Parse(engine::Files::ReadAll(FilePath()), FilePath());
  return true;
}

void PredictionLineDebug::Save() const { engine::Files::WriteAtomic(FilePath(), predictionLinePos.ToJson()); }

// The four methods registered here can be called by name; Load and Save are not among them.
engine::ParentFieldsReflected PredictionLineDebug::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, OnInit);
  DOCKRUN_FIELD(v, OnClear);
  DOCKRUN_FIELD(v, text);
  DOCKRUN_FIELD(v, executeSetLine);
  DOCKRUN_FIELD(v, lineLogic);
  DOCKRUN_FIELD(v, predictionLinePos);
  DOCKRUN_FIELD(v, project_folder);
  v.Method("Init", [this](const engine::MethodArg&) { Init(); });
  v.Method("SetLine", [this](const engine::MethodArg&) { SetLine(); });
  v.Method("Clear", [this](const engine::MethodArg&) { Clear(); });
  v.Method("SetLineRenderer", [this](const engine::MethodArg&) { SetLineRenderer(); });
  return parents;
}
