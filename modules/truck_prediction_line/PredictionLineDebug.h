#pragma once
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "modules/truck_prediction_line/PredictionLinePos.h"

namespace engine {
class LineRenderer;
}
class ExecuteSetLine;
class PredictionLineLogic;

/// Authoring tool for the animated line's shapes: loads 24 points from JSON into the line's point
/// fields and renderer, clears them, and loads and saves them as a file in the project while a shape
/// is being made. Nothing in the game calls it.
class PredictionLineDebug : public engine::Component {
 public:
  static constexpr const char* kFileName = "TruckPrediction.txt";
  std::string_view TypeName() const override { return "PredictionLineDebug"; }

  /// Editor switches, without effect at run time.
  bool OnInit = false, OnClear = false;
  /// A PredictionLinePos in JSON, loaded by Init.
  engine::AssetRef<engine::TextAsset> text;
  engine::Handle<ExecuteSetLine> executeSetLine;
  engine::Handle<PredictionLineLogic> lineLogic;
  PredictionLinePos predictionLinePos;
  /// Folder of the points file, relative to the working folder (the project).
  std::string project_folder = "tools/prediction_line";

  /// The renderer of lineLogic, or null.
  engine::LineRenderer* LineRenderer() const;
  /// Fills the empty references from components on this object, then loads text when it is set.
  void Init();
  /// Puts the loaded points on the renderer (x, z, y) and into the fields line_01 ...
  void SetLine();
  /// Sets line_01 to line_24 to zero.
  void Clear();
  /// Draws the 24 fields on the renderer as (x, z, 0).
  void SetLineRenderer();
  /// Reads project_folder/TruckPrediction.txt into predictionLinePos when the folder exists;
  /// false when it does not. Raises naming the file when it cannot be read.
  bool Load();
  /// Writes predictionLinePos to project_folder/TruckPrediction.txt, indented, creating the folder.
  void Save() const;
  /// Path of the points file.
  std::string FilePath() const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
