/*
 * Drives the progress bar from two inputs: the measured share sets the fill and the visibility,
 * and the required share places the red line. GetProgress compares the share with isShowUI and
 * starts a fade only when the state has to change. Both fades act on the same canvas group, so
 * each stops the other's tween before starting its own.
 */
#include "EndPointProgress/EndPointProgressUIController.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

EndPointProgressUIController* EndPointProgressUIController::Instance = nullptr;

void EndPointProgressUIController::Awake() { Instance = this; }
void EndPointProgressUIController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}
void EndPointProgressUIController::OnEnable() { ChangeUI(false); }
void EndPointProgressUIController::OnDisable() { ChangeUI(false); }

void EndPointProgressUIController::GetProgress(float progress) {
  // The isShowUI tests keep repeated calls from restarting a fade. A value of exactly 0.1f matches
  // neither branch and leaves the bar as it is.
  if (progress > 0.1f && !isShowUI)
    ShowUI();
  else if (progress < 0.1f && isShowUI)
    HideUI();
  // The share arrives in percent and the fill runs from 0 to 1, so 45 becomes 0.45.
  if (engine::Image* fill = bar_02.Get()) fill->fill_amount = progress * 0.01f;
  preProgress = progress;
}

void EndPointProgressUIController::SetRedLinePoint(float progress) {
  // Maps 0..1 onto -206..206, centred on the bar: 0.9 gives 370.8 - 206 = 164.8. Values outside
  // the range stop at the ends.
  const float x = progress < 0 ? -206.0f : std::min(progress, 1.0f) * 412.0f - 206.0f;
  for (engine::RectTransform* r : {redLine.Get(), P.Get()}) {
    if (!r) continue;
    engine::Vector2 p = r->anchored_position();
    p.x = x;
    r->SetAnchoredPosition(p);
  }
}

void EndPointProgressUIController::ChangeUI(bool isShow) {
  if (engine::GameObject* ui = endPointProgressUI.Get()) ui->SetActive(isShow);
  isShowUI = isShow;
}

void EndPointProgressUIController::ShowUI() {
  engine::CanvasGroup* group = endPointProgressUICanvasGroup.Get();
  // A fade-out still running would deactivate the bar just shown when it completes.
  if (group)
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(group, false);
  ChangeUI(true);
  if (!group) return;
  group->alpha = 0;
  engine::Tweens::Fade(group, 1, 0.5f);
}

void EndPointProgressUIController::HideUI() {
  // Cleared before the fade ends, so that a share rising again meanwhile goes through ShowUI,
  // which cancels this fade.
  isShowUI = false;
  engine::CanvasGroup* group = endPointProgressUICanvasGroup.Get();
  if (!group) {
    if (engine::GameObject* ui = endPointProgressUI.Get()) ui->SetActive(false);
    return;
  }
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(group, false);
  group->alpha = 1;
  // The callback holds a handle, so a bar destroyed during the fade is simply skipped.
  engine::Handle<engine::GameObject> ui(endPointProgressUI);
  engine::Tweens::Fade(group, 0, 0.5f).OnComplete([ui] {
    if (engine::GameObject* g = ui.Get()) g->SetActive(false);
  });
}

engine::ParentFieldsReflected EndPointProgressUIController::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, endPointProgressUI);
  DOCKRUN_FIELD(v, redLine);
  DOCKRUN_FIELD(v, P);
  DOCKRUN_FIELD(v, bar_02);
  DOCKRUN_FIELD(v, bar_03);
  DOCKRUN_FIELD(v, endPointProgressUICanvasGroup);
  DOCKRUN_FIELD(v, isShowUI);
  DOCKRUN_FIELD(v, preProgress);
  return parents;
}
