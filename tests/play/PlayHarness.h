#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "tests/support/GameBoot.h"
#include "tests/support/UiDriver.h"

class TruckControlUI;

namespace test {

/// The shipped game booted headless at a level and played as a player plays it: pointer events on
/// the steering wheel (press drives, turning steers, letting go brakes) and on the gear and panel
/// buttons, time passing frame by frame. Nothing is set on the truck. Angles in degrees, positive
/// turns the wheel clockwise (a right turn); times in seconds of the stepped (unscaled) clock.
class PlayHarness {
 public:
  /// Boots the game on its shipped data with a fresh save (or the save folder given) and starts the
  /// player at `level`; the messages named in `recorded` are kept with their frame.
  explicit PlayHarness(int level = 1, const std::vector<std::string>& recorded = {}, const std::string& save_dir = {});
  /// The same on a game booted with these options (their overlay, seed, save folder, sound).
  PlayHarness(const GameBoot::Options& options, int level, const std::vector<std::string>& recorded = {});

  GameBoot& game() { return game_; }
  engine::Engine& engine() { return game_.engine(); }
  UiDriver& ui() { return ui_; }

  /// Steps until a level is built and ready to play: its wheel takes a touch (the cover lifted, the
  /// opening show over, nothing over the wheel), or a bonus level's offer is up; false after
  /// max_seconds. The one-time rating request, should it
  /// come up, is answered "later", as most players do.
  bool WaitForLevel(double max_seconds = 20);
  /// A touch at the wheel's centre would reach the wheel now.
  bool WheelTakesTouch() const;
  /// Puts a finger on the wheel's rim, turns the wheel to `degrees` and keeps it there for `seconds`.
  /// The finger stays down: the truck drives the whole time.
  void HoldWheel(float degrees, double seconds);
  /// With the finger down, turns the wheel to `degrees` (a frame for each 15 degrees).
  void TurnWheel(float degrees);
  /// Lifts the finger off the wheel: the truck brakes and the wheel springs back.
  void Release();
  /// HoldWheel, then Release.
  void Drive(float degrees, double seconds);
  /// Presses whichever gear button is shown (drive switches to reverse and back).
  void SwitchGear();
  /// Presses a panel's button as UiDriver::Press does, once a touch at its centre would reach it
  /// (waiting up to max_wait seconds, as a player waits for it to come in; then it throws).
  void Press(const std::string& panel, const std::string& element, double max_wait = 5);
  /// A touch at the element's centre would reach it now.
  bool CanPress(const std::string& panel, const std::string& element) const;
  /// Watches the full-screen ad that is up to its end and presses its Close (false when no ad came
  /// up within max_wait seconds). A rewarded ad pays only when it was watched to its end.
  bool WatchAdAndClose(double max_wait = 5);
  /// Lets game time pass with nobody touching anything (the finger stays where it is).
  void Wait(double seconds);
  /// Steps a frame at a time until done() holds; false after max_seconds.
  bool WaitFor(const std::function<bool()>& done, double max_seconds);
  /// Waits until the panel's own object is active in the hierarchy and fully shown (alpha 1).
  bool WaitForPanel(const std::string& panel, double max_seconds = 10);
  /// The panel is active and shown.
  bool PanelShown(const std::string& panel) const;
  /// The string of a panel's text element.
  std::string Text(const std::string& panel, const std::string& element) const { return ui_.Text(panel, element); }

  /// The wheel's turn on screen, degrees clockwise.
  float WheelAngle() const;
  /// The tractor's body: world position (metres) and heading (degrees, 0 along +Z, clockwise seen from above).
  engine::Vector3 TruckPosition();
  float TruckHeading();
  /// The level being played (1 is the first) and the truck's durability left.
  int Level() const;
  int Health() const;
  /// Called after every frame that Wait and the waits step (the UI presses' own frames excepted).
  std::function<void()> every_frame;

  /// How many times a recorded message was sent.
  int CountSent(const std::string& name) const { return game_.CountSent(name); }

 private:
  TruckControlUI* controls() const;
  /// A touch at `at` (screen pixels) would reach the active element or its children; throws when the
  /// element is not there.
  bool Reaches(engine::Vector2 at, const std::string& panel, const std::string& element) const;
  engine::Vector2 WheelCentre() const;
  engine::Vector2 OnRim(float degrees) const;
  void MoveFingerTo(float degrees);

  GameBoot game_;
  UiDriver ui_;
  bool finger_down_ = false;
  float finger_angle_ = 0;
};

}  // namespace test
