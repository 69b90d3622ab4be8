/*
 * Supplies the share of the truck that a level requires, and a table of random offsets. Awake
 * parses the shares once; GetProgress then looks a level up in them, remembers the result and
 * moves the UI's red line if that UI exists.
 */
#include "EndPointProgress/EndPointProgressController.h"

#include "EndPointProgress/EndPointProgressUIController.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/core/Random.h"

EndPointProgressController* EndPointProgressController::Instance = nullptr;

void EndPointProgressController::Awake() {
  Instance = this;
  if (engine::TextAsset* text = endPointProgress.Get()) {
    try {
      // If parsing throws, the assignment never happens and shares keeps its defaults, so
      // GetProgress answers 0.9 for every level.
      shares = engine::ParseJson<EndPointProgressSO>(text->text, text->key);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("finish shares not read, using the default share: ") + e.what());
    }
  }
}

void EndPointProgressController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

float EndPointProgressController::GetProgress(int32_t level) {
  float share = shares.defaultProgress;
  for (const Progress& p : shares.progressList)
    if (p.level == level) {
      share = p.progress;
      break;
    }
  progress = share;
  if (EndPointProgressUIController::Instance) EndPointProgressUIController::Instance->SetRedLinePoint(progress);
  return progress;
}

void EndPointProgressController::RandomAddPoint() {
  engine::Random& rng = *engine::Random::Current();
  randomPointList.clear();
  for (int i = 0; i < 200; ++i) {
    const float x = rng.Range(-0.5f, 0.5f);
    const float y = rng.Range(-0.5f, 0.5f);
    randomPointList.push_back({x, y});
  }
}

engine::ParentFieldsReflected EndPointProgressController::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, endPointProgress);
  DOCKRUN_FIELD(v, progress);
  DOCKRUN_FIELD(v, randomPointList);
  DOCKRUN_FIELD(v, IsDown);
  // IsDown acts as a button. This must stay after the randomPointList field, or the loaded points
  // would overwrite the new ones; clearing it keeps the next read from refilling again.
  if (v.reading() && IsDown) {
    IsDown = false;
    RandomAddPoint();
  }
  return parents;
}
