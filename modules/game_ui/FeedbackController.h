#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "modules/game_ui/GameUINames.h"

namespace engine {
class GameObject;
}

/// The rating request: a panel with five score marks, "later" and "rate". Asked at most once per
/// installation (the settings key "FeedbackController"); a rating above 3 opens the store page.
class FeedbackController : public engine::Component {
 public:
  static FeedbackController* instance;
  engine::Handle<engine::GameObject> FeedbackPanel;
  std::vector<engine::Handle<engine::GameObject>> ScoreUIList;
  int current_score = 5;
  /// The store page's address; "{app_id}" stands for the app's identifier.
  std::string store_address = "https://play.google.com/store/apps/details?id={app_id}";

  /// The settings key that remembers the request was made.
  static constexpr const char* kAskedKey = GameUINames::FeedbackController;

  /// Shows the rating panel.
  void Open();
  /// Opens the panel unless it was asked before on this installation, and remembers that it was.
  /// Returns whether it opened.
  static bool OpenOnce();
  /// The score 1..5; marks below it lit.
  void SetScore(int score);
  /// "Later": records the score and the choice, reports, closes the panel.
  void LaterFeedBack();
  /// "Rate": a score above 3 opens the store page; records, reports, closes the panel.
  void OpenStoreLinkLogic();
  /// Opens this app's store page (recorded only where the platform has no opener).
  void OpenStoreLink();
  /// The address with the app's identifier put in.
  std::string StoreAddress() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;

 private:
  void Record(const char* button);
};
