/*
 * Registers both line variants, the point fields and the authoring tool under their class names.
 * The shared base is abstract, so no object of it could be created and it is left out.
 */
#include "modules/truck_prediction_line/PredictionLineClasses.h"

#include "engine/core/ClassRegistry.h"
#include "modules/truck_prediction_line/ExecuteSetLine.h"
#include "modules/truck_prediction_line/PredictionLine.h"
#include "modules/truck_prediction_line/PredictionLineDebug.h"
#include "modules/truck_prediction_line/PredictionLineLogic.h"

void RegisterPredictionLineClasses() {
  engine::ClassRegistry::Register<ExecuteSetLine>("ExecuteSetLine");
  engine::ClassRegistry::Register<PredictionLineLogic>("PredictionLineLogic");
  engine::ClassRegistry::Register<PredictionLine>("PredictionLine");
  engine::ClassRegistry::Register<PredictionLineDebug>("PredictionLineDebug");
}
