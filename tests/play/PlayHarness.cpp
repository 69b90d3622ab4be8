/*
 * Plays the game the way a person would: it boots it at a chosen level, steps the engine frame by
 * frame, and puts one simulated finger on the wheel and buttons. Waiting goes through two loops
 * that step the engine and call every_frame after each frame, so a test can watch frames that pass
 * inside a press or an ad. Whether something can be touched is decided by a UI raycast, so a panel
 * lying on top counts as blocking. The finger's angle and whether it is down persist between
 * calls, which lets one hold continue into the next.
 */
#include "tests/play/PlayHarness.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "modules/level_system/LevelSystem.h"
#include "modules/truck_control_ui/TruckControlUI.h"
#include "modules/truck_control_ui/TruckControlUINames.h"

namespace test {

namespace {
using N = TruckControlUINames;
constexpr const char* kWheelPanel = N::truck_control_ui;
// The finger's path round the rim moves at most this far between frames, degrees.
constexpr float kStep = 15;
constexpr const char* kRatingRequest = "feedback";
constexpr const char* kBonusOffer = "bonus_panel";
constexpr const char* kAdOverlay = "ad_overlay";
}  // namespace

PlayHarness::PlayHarness(int level, const std::vector<std::string>& recorded, const std::string& save_dir)
    : PlayHarness(GameBoot::Options{"", 0, save_dir, false, false, {}, {}}, level, recorded) {}

// ui_ is built from game_'s engine, so game_ has to be declared before ui_ in the class.
PlayHarness::PlayHarness(const GameBoot::Options& options, int level, const std::vector<std::string>& recorded)
    : game_(options), ui_(game_.engine()) {
  DockrunStageSystem::start_level_override = level;
  game_.Start(recorded);
}

TruckControlUI* PlayHarness::controls() const {
  engine::GameObject* g = ui_.Find(kWheelPanel, "");
  auto* c = g->GetComponent<TruckControlUI>();
  if (!c) throw std::runtime_error("'truck_control_ui' has no TruckControlUI");
  return c;
}

engine::Vector2 PlayHarness::WheelCentre() const { return ui_.CenterOf(kWheelPanel, "image_steering"); }

// Zero degrees is the top of the wheel and positive angles run clockwise. With an image 400 wide
// the radius is 140, so 90 degrees lands 140 to the right of the centre.
engine::Vector2 PlayHarness::OnRim(float degrees) const {
  auto* rt = ui_.Find(kWheelPanel, "image_steering")->GetComponent<engine::RectTransform>();
  engine::Vector2 corners[4];
  rt->GetWorldCorners(corners);
  const float r = 0.35f * std::abs(corners[2].x - corners[0].x);
  const float a = degrees * engine::Mathf::Deg2Rad;
  return WheelCentre() + engine::Vector2{r * std::sin(a), r * std::cos(a)};
}

bool PlayHarness::WheelTakesTouch() const {
  if (!LevelSystem::instance || !LevelSystem::instance->current_elements_prefab.Get()) return false;
  try {
    return Reaches(WheelCentre(), kWheelPanel, "steering_root");
  } catch (const std::runtime_error&) {
    return false;  // the controls are not loaded yet
  }
}

// A bonus offer also ends the wait, so true does not promise that the wheel can be touched.
bool PlayHarness::WaitForLevel(double max_seconds) {
  return WaitFor(
      [this] {
        if (PanelShown(kRatingRequest)) Press(kRatingRequest, "btn_later");
        return WheelTakesTouch() || PanelShown(kBonusOffer);
      },
      max_seconds);
}

// Goes by the plain difference in degrees, not the shorter way round. From 0 to 40 takes three
// moves, to about 13.3, 26.7 and 40; with no difference n is 0 and nothing moves.
void PlayHarness::MoveFingerTo(float degrees) {
  const int n = static_cast<int>(std::ceil(std::abs(degrees - finger_angle_) / kStep));
  const float from = finger_angle_;
  for (int i = 1; i <= n; ++i) {
    finger_angle_ = from + (degrees - from) * static_cast<float>(i) / static_cast<float>(n);
    ui_.Move(OnRim(finger_angle_));
  }
}

// The finger stays down on return. HoldWheel(270, s) on a free wheel presses at -15, moves to 0,
// then goes clockwise in 18 steps, so the wheel ends at right lock and not 90 to the left.
void PlayHarness::HoldWheel(float degrees, double seconds) {
  if (!finger_down_) {
    // Pressed short of the top, so the drag begins at the top: the wheel then turns as the finger does.
    finger_angle_ = degrees >= 0 ? -kStep : kStep;
    ui_.Down(OnRim(finger_angle_));
    finger_down_ = true;
    MoveFingerTo(0);
  }
  MoveFingerTo(degrees);
  Wait(seconds);
}

void PlayHarness::TurnWheel(float degrees) {
  if (!finger_down_) throw std::logic_error("TurnWheel with no finger on the wheel (HoldWheel first)");
  MoveFingerTo(degrees);
}

void PlayHarness::Release() {
  if (!finger_down_) return;
  ui_.Up(OnRim(finger_angle_));
  finger_down_ = false;
}

void PlayHarness::Drive(float degrees, double seconds) {
  HoldWheel(degrees, seconds);
  Release();
}

void PlayHarness::SwitchGear() {
  const bool driving = ui_.Active(kWheelPanel, "btn_drive");
  ui_.Press(kWheelPanel, driving ? "btn_drive" : "btn_back");
}

// An inactive target or a point with no graphic under it gives false.
bool PlayHarness::Reaches(engine::Vector2 at, const std::string& panel, const std::string& element) const {
  engine::GameObject* target = ui_.Find(panel, element);
  if (!target->active_in_hierarchy()) return false;
  const engine::Graphic* hit = engine::RaycastUi(at);
  return hit && hit->transform()->IsChildOf(target->transform());
}

// An element that cannot be found yet reads as not pressable, so this can be polled while panels
// load.
bool PlayHarness::CanPress(const std::string& panel, const std::string& element) const {
  try {
    return Reaches(ui_.CenterOf(panel, element), panel, element);
  } catch (const std::runtime_error&) {
    return false;
  }
}

void PlayHarness::Press(const std::string& panel, const std::string& element, double max_wait) {
  // A player waits for a button to come in (panels pop in, some buttons show after a pause).
  WaitFor([&] { return CanPress(panel, element); }, max_wait);
  ui_.Press(panel, element);
}

// max_wait limits only the wait for the close button; the countdown then has its own 60 s. False
// means nothing was pressed, which tests use to show that no ad came up.
bool PlayHarness::WatchAdAndClose(double max_wait) {
  if (!WaitFor([this] { return CanPress(kAdOverlay, "close"); }, max_wait)) return false;
  // The countdown reads "Reward in N s" until the reward is earned; interstitials have none.
  WaitFor([this] { return ui_.Text(kAdOverlay, "countdown").rfind("Reward in", 0) != 0; }, 60);
  ui_.Press(kAdOverlay, "close");
  return true;
}

// Unscaled time keeps running when game time is stopped. The tiny slack keeps rounding in the
// summed frame times from adding an extra frame.
void PlayHarness::Wait(double seconds) {
  engine::Engine& e = game_.engine();
  const double end = e.clock().unscaled_time() + seconds - 1e-9;
  while (e.clock().unscaled_time() < end) {
    e.StepFrame();
    if (every_frame) every_frame();
  }
}

// The condition is checked before the first step, so one that already holds costs no frame, and
// once more after the last frame before giving up.
bool PlayHarness::WaitFor(const std::function<bool()>& done, double max_seconds) {
  engine::Engine& e = game_.engine();
  const double end = e.clock().unscaled_time() + max_seconds;
  while (!done()) {
    if (e.clock().unscaled_time() >= end) return false;
    e.StepFrame();
    if (every_frame) every_frame();
  }
  return true;
}

// The alpha limit keeps a panel that is still fading in from counting as shown.
bool PlayHarness::PanelShown(const std::string& panel) const {
  try {
    return ui_.Active(panel, "") && ui_.Alpha(panel, "") >= 0.99f;
  } catch (const std::runtime_error&) {
    return false;
  }
}

bool PlayHarness::WaitForPanel(const std::string& panel, double max_seconds) {
  return WaitFor([&] { return PanelShown(panel); }, max_seconds);
}

float PlayHarness::WheelAngle() const { return controls()->real_steer_angle; }

engine::Vector3 PlayHarness::TruckPosition() {
  engine::Transform* body = game_.TruckPoint("truck");
  if (!body) throw std::runtime_error("no current truck");
  return body->position();
}

float PlayHarness::TruckHeading() {
  engine::Transform* body = game_.TruckPoint("truck");
  if (!body) throw std::runtime_error("no current truck");
  const engine::Vector3 f = body->forward();
  // Heading 0 faces +z and 90 faces +x; a truck facing -x gives -90, wrapped to 270.
  return engine::Mathf::Repeat(std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg, 360.0f);
}

int PlayHarness::Level() const { return DockrunSaveSystem::instance->ReadData().level_id; }

// Reads 0 until the level system exists.
int PlayHarness::Health() const { return LevelSystem::instance ? LevelSystem::instance->player_health : 0; }

}  // namespace test
