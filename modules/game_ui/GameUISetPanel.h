#pragma once
#include "presentation/UIItem.h"

/// "set_panel": the settings, which hold the game still (time scale 0) while open: the sound and
/// vibration switches, privacy and terms. The app going to the background pauses the game the same
/// way (clock, truck, sound) and saves the record; coming back opens this panel, so play resumes
/// only when the player closes it.
class GameUISetPanel : public UIItem {
 public:
  static GameUISetPanel* instance;
  bool is_shock_on = true;
  bool is_music_on = true;

  void OnLoaded() override;
  /// Shows the panel and stops the game's time (time scale 0).
  void Open();
  void OnClickClose();
  void TurnOffShock();
  void TurnOnShock();
  void TurnOffMusic();
  void TurnOnMusic();
  void OnClickPrivacy();
  void OnClickTerms();
  /// The app went to the background (true) or came back (false).
  void OnAppPaused(bool paused);

 protected:
  void OnDestroy() override;
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;

 private:
  void ShowPair(const char* on_button, const char* off_button, bool on);
  int lifecycle_listener_ = 0;
  bool sound_held_ = false;
};
