/*
 * Boots the game at one level and drives it frame by frame, so that a chosen moment can be staged
 * and drawn. Handlers registered at start-up count two kinds of message, and the waits watch those
 * counters. Staging acts through the game's own messages, calls and buttons, except that the truck
 * is moved by setting its transform. Drawing is a separate step that leaves the game where it is:
 * Submit renders into the offscreen context, and Draw also reads the pixels back.
 */
#include "app/GalleryGame.h"

#include <epoxy/gl.h>

#include <cmath>
#include <stdexcept>

#include "DockrunSDK/DockrunStageSystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ModelAsset.h"
#include "engine/math/Mathf.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control_ui/TruckControlUI.h"
#include "modules/truck_control_ui/TruckControlUINames.h"
#include "modules/truck_report_logic/TruckReportLogicNames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "presentation/UISystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

namespace {

// Twenty seconds of game time, 1200 frames, before a level is given up.
constexpr int kSettleFrames = 60 * 20;

engine::EngineOptions GameOptions(const std::string& data_dir, const std::string& save_dir) {
  engine::EngineOptions options;
  options.data_dir = data_dir;
  options.save_dir = save_dir;
  options.log_file = "-";
  return options;
}

// Depth first, a parent before its children, so the first match in that order wins when names
// repeat. A null start gives null.
engine::Transform* FindNamed(engine::Transform* t, const std::string& name) {
  if (!t) return nullptr;
  if (t->game_object()->name == name) return t;
  for (engine::Transform* child : t->children())
    if (engine::Transform* found = FindNamed(child, name)) return found;
  return nullptr;
}

// The world box around the shadow-casting parts under t (the body, not its markers), metres.
bool DrawnBounds(engine::Transform* t, engine::Vector3& lo, engine::Vector3& hi) {
  // lo and hi are written only once a corner has been found; when the result is false they hold
  // nothing usable.
  bool any = false;
  engine::AssetStore* store = engine::AssetStore::Current();
  for (auto* r : t->game_object()->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->cast_shadows) continue;
    engine::Vector3 min, max;
    try {
      if (!r->model.empty()) {
        const engine::ModelAsset* model = store ? store->TryLoad<engine::ModelAsset>(r->model) : nullptr;
        if (!model) continue;
        min = model->bounds_min;
        max = model->bounds_max;
      } else {
        min = r->shared_mesh()->bounds_min;
        max = r->shared_mesh()->bounds_max;
      }
    } catch (const std::exception&) {
      continue;  // the renderer reports a broken mesh or model; it has no size here
    }
    for (int c = 0; c < 8; ++c) {
      // The three bits of c choose min or max on each axis: c = 5 is max x, min y, max z. All
      // eight corners are needed because a rotated box can have its extreme at any of them.
      const engine::Vector3 w = r->transform()->TransformPoint({c & 1 ? max.x : min.x, c & 2 ? max.y : min.y, c & 4 ? max.z : min.z});
      lo = any ? engine::Vector3::Min(lo, w) : w;
      hi = any ? engine::Vector3::Max(hi, w) : w;
      any = true;
    }
  }
  return any;
}

}  // namespace

// The path of save_ is read while engine_ is being built, so the class must declare save_ before
// engine_.
GalleryGame::GalleryGame(const std::string& data_dir, int level, int width, int height)
    : engine_(GameOptions(data_dir, save_.path())), services_(engine_), width_(width), height_(height) {
  RegisterGameClasses();
  // Static, so it is set before the scene starts and stays until another game changes it.
  DockrunStageSystem::start_level_override = level;
  StartScene(engine_, services_, "");
  // Registered after StartScene, when the message system is expected to exist; messages sent
  // during the start are not counted. The handlers hold this, so the object must stay at its
  // address.
  MsgSystem::instance->RegistMsgAction(TruckReportLogicNames::set_truck_rig.name,
                                       MsgAction::Of([this](const ContentArray&) { ++settled_; }));
  MsgSystem::instance->RegistMsgAction(GameUINames::game_ui_after_animation_end.name,
                                       MsgAction::Of([this](const ContentArray&) { ++opened_; }));
  // A width of zero gives a headless game: it can be stepped, but drawing throws.
  if (width > 0) renderer_ = std::make_unique<engine::Renderer>(engine_.assets());
}

// The renderer goes first, while the engine whose assets it was built with is still alive.
GalleryGame::~GalleryGame() { renderer_.reset(); }

bool GalleryGame::StepUntilSettled() {
  // Waits for one more message than has been counted so far, so an earlier one does not satisfy a
  // later call.
  const int wanted = settled_ + 1;
  for (int i = 0; i < kSettleFrames && settled_ < wanted; ++i) engine_.StepFrame();
  return settled_ >= wanted;
}

bool GalleryGame::StepUntilPlayable() {
  // Any ending counted since the start will do, so a second call returns after just the 40 frames
  // below. Those run after a timeout too.
  const bool ended = StepUntil([this] { return opened_ > 0; }, 12);
  engine_.StepFrames(40);
  return ended;
}

bool GalleryGame::StepUntil(const std::function<bool()>& done, float seconds) {
  // Tested before each step, so nothing moves if it already holds; 12 seconds allow 720 frames.
  // The return tests again to catch the last step.
  for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) engine_.StepFrame();
  return done();
}

void GalleryGame::Step(int frames) { engine_.StepFrames(frames); }

UIItem* GalleryGame::Panel(const char* name) const { return UISystem::instance ? UISystem::instance->GetUI(name) : nullptr; }

bool GalleryGame::Shown(const char* name) const {
  UIItem* p = Panel(name);
  return p && p->game_object()->active_in_hierarchy();
}

engine::Transform* GalleryGame::Find(const char* panel, const char* name) {
  if (!panel) {
    engine::GameObject* anywhere = engine_.world().FindGameObject(name);
    return anywhere ? anywhere->transform() : nullptr;
  }
  UIItem* p = Panel(panel);
  return p ? FindNamed(p->transform(), name) : nullptr;
}

bool GalleryGame::Press(const char* panel, const char* button) {
  engine::Transform* t = Find(panel, button);
  auto* b = t ? t->game_object()->GetComponent<engine::Button>() : nullptr;
  if (b) b->Press();
  // True means that a button was found and pressed, not that the game responded.
  return b != nullptr;
}

engine::GameObject* GalleryGame::Truck() const {
  return Call(TruckSystemNames::get_current_truck);
}

engine::Transform* GalleryGame::ElementsPoint(const char* name) const {
  engine::GameObject* elements = Call(LevelSystemNames::get_current_elements);
  CommonInfo* info = elements ? elements->GetComponent<CommonInfo>() : nullptr;
  return info ? info->GetPoint(name) : nullptr;
}

bool GalleryGame::ParkInFinish() {
  if (!PlaceAtFinish(0)) return false;
  // Sent only after PlaceAtFinish has moved the truck and run its 90 frames.
  Send(TruckControlUINames::truck_control_ui_on_touch_begin);
  return true;
}

bool GalleryGame::PlaceAtFinish(float short_by) {
  engine::GameObject* truck = Truck();
  engine::Transform* finish = ElementsPoint("finish_point");
  if (!truck || !finish) return false;
  // A bonus level's offer is answered first (as a tap on "play" would close it).
  if (Shown(GameUINames::bonus_panel)) Panel(GameUINames::bonus_panel)->HideItem();
  Send(TruckControlUINames::truck_control_ui_on_start_control);
  // Turned the least way that lines the tractor up with the bay, so a level parked nose-in or
  // backed in keeps its way round.
  CommonInfo* parts = truck->GetComponent<CommonInfo>();
  engine::Transform* tractor = parts && parts->GetPoint("truck") ? parts->GetPoint("truck") : truck->transform();
  engine::Vector3 heading = tractor->forward(), bay = finish->forward();
  heading.y = bay.y = 0;
  // The signed angle about the vertical from heading to bay; atan2 needs only the ratio, so the
  // flattened vectors need no normalizing.
  float turn = std::atan2(engine::Vector3::Cross(heading, bay).y, engine::Vector3::Dot(heading, bay)) * engine::Mathf::Rad2Deg;
  // The bay counts as a line rather than a direction: 170 becomes -10 and -120 becomes 60, so the
  // turn stays within 90 degrees either way.
  if (turn > 90) turn -= 180;
  if (turn < -90) turn += 180;
  truck->transform()->SetPositionAndRotation(finish->position(),
                                             engine::Quaternion::Euler(0, turn, 0) * truck->transform()->rotation());
  engine::Vector3 lo, hi;
  if (DrawnBounds(truck->transform(), lo, hi)) {
    // The truck's origin need not be the middle of its body, so the box is measured after the turn
    // and its centre moved onto the finish point. Height is left as it was.
    engine::Vector3 shift = finish->position() - (lo + hi) * 0.5f;
    shift.y = 0;
    truck->transform()->SetPosition(truck->transform()->position() + shift);
  }
  // Backed out of the bay the way the tractor faces, on the bay's line.
  if (short_by > 0) {
    // Read again after the turn, as the earlier heading is out of date.
    engine::Vector3 back = tractor->forward();
    back.y = 0;
    truck->transform()->SetPosition(truck->transform()->position() - back.Normalized() * short_by);
  }
  // A second and a half for the game to take in the new pose before the caller goes on.
  engine_.StepFrames(90);
  return true;
}

bool GalleryGame::HoldWheel(int frames) {
  auto* ui = UISystem::instance ? dynamic_cast<TruckControlUI*>(UISystem::instance->GetUI(TruckControlUINames::truck_control_ui))
                                : nullptr;
  if (!ui || !ui->image_steering) return false;
  const engine::Vector3 hub = ui->image_steering->transform()->position();
  // No Up follows, so the wheel stays held for these frames and after the return.
  engine_.input().Push({engine::PointerEvent::Type::Down, 0, {hub.x, hub.y}});
  engine_.StepFrames(frames);
  return true;
}

bool GalleryGame::FinishShowStarted() const {
  engine::Transform* blue = ElementsPoint("finish_vfx_bule");
  // The start is told by this object having been switched off; if it is not found, the answer is
  // false.
  return blue && !blue->game_object()->active_in_hierarchy();
}

void GalleryGame::Submit(engine::OffscreenContext& context) {
  if (!renderer_) throw std::logic_error("gallery: a headless game has nothing to draw with");
  // Bound first so that the rendering lands in the offscreen target.
  context.Bind();
  renderer_->Render(width_, height_);
}

std::vector<uint8_t> GalleryGame::Draw(engine::OffscreenContext& context) {
  Submit(context);
  // The multisampled image has to be resolved to single samples before its pixels can be read.
  context.Resolve();
  glFinish();
  return engine::ReadPixelsTopDown(width_, height_);
}

const engine::RenderStats& GalleryGame::render_stats() const {
  if (!renderer_) throw std::logic_error("gallery: a headless game draws nothing");
  return renderer_->stats();
}
