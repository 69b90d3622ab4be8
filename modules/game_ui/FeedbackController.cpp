/*
 * Runs the rating request from showing the panel to recording the answer. OpenOnce is the static
 * way in and works through instance, which is set in Awake. SetScore keeps the chosen score in
 * current_score, and both answers end in Record, which stores it, reports and closes the panel.
 * ReflectFields also exposes four of the methods by name.
 */
#include "modules/game_ui/FeedbackController.h"

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/StorePage.h"

FeedbackController* FeedbackController::instance = nullptr;

void FeedbackController::Awake() { instance = this; }

void FeedbackController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FeedbackController::Open() {
  if (FeedbackPanel) FeedbackPanel->SetActive(true);
}

// Without a settings store or a live controller it returns false and leaves the key unset, so a
// later call can still ask. The key is written before the panel opens, so the request counts as
// made even if the player never answers.
bool FeedbackController::OpenOnce() {
  engine::SettingsStore* settings = engine::SettingsStore::Current();
  if (!settings || !instance || settings->GetInt(kAskedKey) == 1) return false;
  try {
    settings->SetInt(kAskedKey, 1);
  } catch (const std::exception& e) {
    // Asking again after a restart is better than never asking.
    engine::Log::Warning(std::string("rating request not remembered: ") + e.what());
  }
  instance->Open();
  return true;
}

void FeedbackController::SetScore(int score) {
  current_score = score;
  // Marks count from 0: a score of 3 lights indexes 0, 1 and 2 and switches the others off. Empty
  // handles are skipped.
  for (size_t i = 0; i < ScoreUIList.size(); ++i)
    if (engine::GameObject* mark = ScoreUIList[i].Get()) mark->SetActive(static_cast<int>(i) < score);
}

void FeedbackController::Record(const char* button) {
  // The score and the button are stored before the report is requested, so a report that reads
  // them finds this answer.
  if (DockrunSaveSystem* save = DockrunSaveSystem::instance) {
    save->rate_star = current_score;
    save->click_button_rate = button;
  }
  if (DockrunReportSystem::Instance) DockrunReportSystem::Instance->GvraPubReview();
  if (FeedbackPanel) FeedbackPanel->SetActive(false);
}

void FeedbackController::LaterFeedBack() { Record("later"); }

void FeedbackController::OpenStoreLinkLogic() {
  // A score of 3 or less skips the store but is recorded as "rate" all the same. With
  // current_score left at its default of 5, the store opens.
  if (current_score > 3) OpenStoreLink();
  Record("rate");
}

std::string FeedbackController::StoreAddress() const {
  std::string address = store_address;
  const engine::DeviceInfo* device = engine::DeviceInfo::Current();
  const std::string id = device ? device->app_identifier : "";
  // The search resumes after the inserted id, so an id containing the placeholder could not loop
  // forever. The 8 is the length of "{app_id}"; without device info the placeholder is replaced by
  // nothing.
  for (size_t at = address.find("{app_id}"); at != std::string::npos; at = address.find("{app_id}", at + id.size()))
    address.replace(at, 8, id);
  return address;
}

void FeedbackController::OpenStoreLink() {
  engine::Log::Info("跳转到商店");
  if (engine::StorePage* page = engine::StorePage::Current()) page->Open(StoreAddress());
}

engine::ParentFieldsReflected FeedbackController::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, FeedbackPanel);
  DOCKRUN_FIELD(v, ScoreUIList);
  DOCKRUN_FIELD(v, current_score);
  DOCKRUN_FIELD(v, store_address);
  v.Method("Open", [this](const engine::MethodArg&) { Open(); });
  v.Method("LaterFeedBack", [this](const engine::MethodArg&) { LaterFeedBack(); });
  v.Method("OpenStoreLinkLogic", [this](const engine::MethodArg&) { OpenStoreLinkLogic(); });
  v.Method("SetScore", [this](const engine::MethodArg& a) {
    // An argument of another type than int32_t is ignored and the score stays as it was.
    if (const int32_t* score = std::get_if<int32_t>(&a)) SetScore(*score);
  });
  return parents;
}
