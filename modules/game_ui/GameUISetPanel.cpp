/*
 * Runs the settings panel: its switches pass sound and vibration changes to the services, and
 * opening or closing it stops or restarts the game clock. An app pause stops the clock, holds the
 * sound and saves; the return only opens the panel, and OnClickClose then undoes both holds. The
 * flag sound_held_ carries the sound's state from the pause to that close.
 */
#include "modules/game_ui/GameUISetPanel.h"

#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/core/Clock.h"
#include "engine/ui/Selectable.h"
#include "modules/game_ui/GameUIPanelKit.h"
#include "modules/game_ui/GameUISetLinks.h"
#include "presentation/UISystem.h"

namespace kit = game_ui_panel_kit;
namespace links = game_ui_set_links;

GameUISetPanel* GameUISetPanel::instance = nullptr;

namespace {
void SetTimeScale(double scale) {
  if (engine::Clock* clock = engine::Clock::Current()) clock->time_scale = scale;
}
}  // namespace

void GameUISetPanel::OnLoaded() {
  instance = this;
  kit::OnClick(*this, "btn_close", [this] { OnClickClose(); });
  // The visible button of a pair shows the present state, so clicking the "on" button turns the
  // setting off, and the reverse.
  kit::OnClick(*this, "btn_shock_on", [this] { TurnOffShock(); });
  kit::OnClick(*this, "btn_shock_off", [this] { TurnOnShock(); });
  kit::OnClick(*this, "btn_music_on", [this] { TurnOffMusic(); });
  kit::OnClick(*this, "btn_music_off", [this] { TurnOnMusic(); });
  kit::OnClick(*this, "btn_privacy", [this] { OnClickPrivacy(); });
  kit::OnClick(*this, "btn_terms", [this] { OnClickTerms(); });
  // The buttons take their first state from the fields; the services are not called here.
  ShowPair("btn_shock_on", "btn_shock_off", is_shock_on);
  ShowPair("btn_music_on", "btn_music_off", is_music_on);
  HideItem();
  if (UISystem::instance) UISystem::instance->RegistUI(this);
  if (engine::AppLifecycle* life = engine::AppLifecycle::Current()) {
    // The listener belongs to the app's lifecycle object, not to this panel, so it holds a handle
    // and does nothing once the panel is gone.
    engine::Handle<GameUISetPanel> self(this);
    lifecycle_listener_ = life->AddListener([self](bool paused) {
      if (GameUISetPanel* panel = self.Get()) panel->OnAppPaused(paused);
    });
  }
}

void GameUISetPanel::OnDestroy() {
  // An id of 0 stands for no listener, as when there was no lifecycle object at loading.
  if (engine::AppLifecycle* life = engine::AppLifecycle::Current(); life && lifecycle_listener_)
    life->RemoveListener(lifecycle_listener_);
  // Cleared only while it still points here, so destroying an old panel doesn't wipe out a newer
  // one that has taken its place.
  if (instance == this) instance = nullptr;
}

void GameUISetPanel::ShowPair(const char* on_button, const char* off_button, bool on) {
  kit::ButtonOf(*this, on_button)->game_object()->SetActive(on);
  kit::ButtonOf(*this, off_button)->game_object()->SetActive(!on);
}

void GameUISetPanel::Open() {
  ShowItem();
  SetTimeScale(0);
}

void GameUISetPanel::OnClickClose() {
  HideItem();
  SetTimeScale(1);
  // Sound is let go only if an app pause held it. Settings opened with Open alone stop the clock
  // but leave the sound playing.
  if (sound_held_) {
    sound_held_ = false;
    links::PauseAllSound(false);
  }
}

void GameUISetPanel::TurnOffShock() {
  is_shock_on = false;
  ShowPair("btn_shock_on", "btn_shock_off", false);
  links::SetVibrationOn(false);
}

void GameUISetPanel::TurnOnShock() {
  links::DeviceVibrate();
  is_shock_on = true;
  ShowPair("btn_shock_on", "btn_shock_off", true);
  links::SetVibrationOn(true);
}

void GameUISetPanel::TurnOffMusic() {
  is_music_on = false;
  ShowPair("btn_music_on", "btn_music_off", false);
  links::SetSoundOn(false);
}

void GameUISetPanel::TurnOnMusic() {
  is_music_on = true;
  ShowPair("btn_music_on", "btn_music_off", true);
  links::SetSoundOn(true);
}

void GameUISetPanel::OnClickPrivacy() {}
void GameUISetPanel::OnClickTerms() {}

void GameUISetPanel::OnAppPaused(bool paused) {
  if (paused) {
    // As a phone app sent away: everything holds still and the record is on disk.
    SetTimeScale(0);
    // A repeated pause without a close in between must not hold the sound twice, since closing
    // releases it once.
    if (!sound_held_) {
      sound_held_ = true;
      links::PauseAllSound(true);
    }
    if (DockrunSaveSystem::instance && DockrunSaveSystem::dockrun_game_data) DockrunSaveSystem::instance->SaveData();
    return;
  }
  // Back: the game waits under the settings until the player closes them.
  Open();
}

// Only the two switches join the parent's fields; the listener id and sound_held_ are run-time
// state and stay out.
engine::ParentFieldsReflected GameUISetPanel::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = UIItem::ReflectFields(v);
  DOCKRUN_FIELD(v, is_shock_on);
  DOCKRUN_FIELD(v, is_music_on);
  return parents;
}
