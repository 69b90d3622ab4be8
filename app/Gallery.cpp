#include "app/Gallery.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "DockrunSDK/DockrunStageSystem.h"
#include "app/ContactSheet.h"
#include "app/GameStart.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/sdk/AdMediationSdk.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "modules/game_ui/GameUIEffectPanel.h"
#include "modules/game_ui/GameUINames.h"
#include "presentation/UISystem.h"
#include "runtime/APISystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"

namespace fs = std::filesystem;
using names = GameUINames;

namespace {

constexpr int kSamples = 4;
constexpr int kSettleFrames = 60 * 20;

// A scratch save folder for one game, removed with it.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "dockrun-gallery-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("gallery: cannot make a scratch save folder");
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

engine::EngineOptions GameOptions(const std::string& data_dir, const std::string& save_dir) {
  engine::EngineOptions options;
  options.data_dir = data_dir;
  options.save_dir = save_dir;
  options.log_file = "-";
  return options;
}

engine::Transform* FindNamed(engine::Transform* t, const std::string& name) {
  if (!t) return nullptr;
  if (t->game_object()->name == name) return t;
  for (engine::Transform* child : t->children())
    if (engine::Transform* found = FindNamed(child, name)) return found;
  return nullptr;
}

// One game booted at a level, as dockrun boots it, drawn offscreen when a picture is asked for.
class GalleryGame {
 public:
  GalleryGame(const std::string& data_dir, int level, int width, int height)
      : engine_(GameOptions(data_dir, save_.path)), services_(engine_), width_(width), height_(height) {
    RegisterGameClasses();
    DockrunStageSystem::start_level_override = level;
    StartScene(engine_, services_, "");
    MsgSystem::instance->RegistMsgAction("set_truck_rig", MsgAction::Of([this](const ContentArray&) { ++settled_; }));
    MsgSystem::instance->RegistMsgAction(GameUINames::game_ui_after_animation_end,
                                         MsgAction::Of([this](const ContentArray&) { ++opened_; }));
    renderer_ = std::make_unique<engine::Renderer>(engine_.assets());
  }
  ~GalleryGame() { renderer_.reset(); }

  /// Steps until the level's truck has been placed and rigged; false if it never was.
  bool StepUntilSettled() {
    const int wanted = settled_ + 1;
    for (int i = 0; i < kSettleFrames && settled_ < wanted; ++i) engine_.StepFrame();
    return settled_ >= wanted;
  }
  void Step(int frames) { engine_.StepFrames(frames); }
  /// Steps until done() holds or seconds of frames have passed; whether it held.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) engine_.StepFrame();
    return done();
  }
  /// Steps until the level's opening show has ended and the panels have faded back in.
  bool StepUntilPlayable() {
    const bool ended = StepUntil([this] { return opened_ > 0; }, 12);
    engine_.StepFrames(40);
    return ended;
  }
  void Send(const char* message, const ContentArray& content = nullptr) { MsgSystem::instance->SendMsg(message, content); }
  UIItem* Panel(const char* name) const { return UISystem::instance ? UISystem::instance->GetUI(name) : nullptr; }
  bool Shown(const char* name) const {
    UIItem* p = Panel(name);
    return p && p->game_object()->active_in_hierarchy();
  }
  engine::GameObject* Truck() const {
    return APISystem::instance ? APISystem::instance->CallAPI("truck_system", "get_current_truck", nullptr).As<engine::GameObject>()
                               : nullptr;
  }
  engine::Transform* ElementsPoint(const char* name) const {
    auto* elements = APISystem::instance
                         ? APISystem::instance->CallAPI("level_system", "get_current_elements", nullptr).As<engine::GameObject>()
                         : nullptr;
    CommonInfo* info = elements ? elements->GetComponent<CommonInfo>() : nullptr;
    return info ? info->GetPoint(name) : nullptr;
  }
  /// Presses a button found by name under a panel (or anywhere, for a null panel), as a tap would.
  bool Press(const char* panel, const char* button) {
    UIItem* p = panel ? Panel(panel) : nullptr;
    engine::GameObject* anywhere = panel ? nullptr : engine_.world().FindGameObject(button);
    engine::Transform* t = p ? FindNamed(p->transform(), button) : anywhere ? anywhere->transform() : nullptr;
    auto* b = t ? t->game_object()->GetComponent<engine::Button>() : nullptr;
    if (b) b->Press();
    return b != nullptr;
  }
  /// The current frame drawn offscreen, RGBA rows from the top.
  std::vector<uint8_t> Draw(engine::OffscreenContext& context) {
    context.Bind();
    renderer_->Render(width_, height_);
    context.Resolve();
    glFinish();
    return engine::ReadPixelsTopDown(width_, height_);
  }
  engine::Engine& engine() { return engine_; }

 private:
  ScratchFolder save_;
  engine::Engine engine_;
  GameServices services_;
  std::unique_ptr<engine::Renderer> renderer_;
  int width_, height_;
  int settled_ = 0, opened_ = 0;
};

struct Shot {
  std::string file, label;
  int level;
  // Brings the booted game to the moment pictured; false when the game did not get there.
  std::function<bool(GalleryGame&)> stage;
};

// The world box around every drawn part under t, metres.
bool DrawnBounds(engine::Transform* t, engine::Vector3& lo, engine::Vector3& hi) {
  bool any = false;
  for (auto* r : t->game_object()->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->cast_shadows) continue;  // markers and effects, not the body
    const engine::Mesh* mesh = nullptr;
    try {
      mesh = r->shared_mesh().get();
    } catch (const std::exception&) {
      continue;
    }
    for (int c = 0; c < 8; ++c) {
      const engine::Vector3 corner{c & 1 ? mesh->bounds_max.x : mesh->bounds_min.x, c & 2 ? mesh->bounds_max.y : mesh->bounds_min.y,
                                   c & 4 ? mesh->bounds_max.z : mesh->bounds_min.z};
      const engine::Vector3 w = r->transform()->TransformPoint(corner);
      lo = any ? engine::Vector3::Min(lo, w) : w;
      hi = any ? engine::Vector3::Max(hi, w) : w;
      any = true;
    }
  }
  return any;
}

// The truck teleported into the bay, its whole length centred on the finish point and turned as the
// bay is, after the first touch the game waits for. The follow camera settles on it; then a touch on
// the wheel lets the level's own rules see it parked.
bool ParkInFinish(GalleryGame& g) {
  engine::GameObject* truck = g.Truck();
  engine::Transform* finish = g.ElementsPoint("finish_point");
  if (!truck || !finish) return false;
  // A bonus level's offer is answered first (as a tap on "play" would close it).
  if (g.Shown(GameUINames::bonus_panel)) g.Panel(GameUINames::bonus_panel)->HideItem();
  g.Send(GameUINames::truck_control_ui_on_start_control, EmptyContent());
  truck->transform()->SetPositionAndRotation(finish->position(), finish->rotation());
  engine::Vector3 lo, hi;
  if (DrawnBounds(truck->transform(), lo, hi)) {
    engine::Vector3 shift = finish->position() - (lo + hi) * 0.5f;
    shift.y = 0;
    truck->transform()->SetPosition(truck->transform()->position() + shift);
  }
  g.Step(90);
  g.Send(GameUINames::truck_control_ui_on_touch_begin, EmptyContent());
  return true;
}

// Whether the level's finish show has begun: the blue marker gives way to the green burst.
bool FinishShowStarted(GalleryGame& g) {
  engine::Transform* blue = g.ElementsPoint("finish_vfx_bule");
  return blue && !blue->game_object()->active_in_hierarchy();
}

std::vector<Shot> Shots(int levels) {
  std::vector<Shot> shots;
  for (int level = 1; level <= levels; ++level) {
    char id[16];
    std::snprintf(id, sizeof id, "level_%02d", level);
    shots.push_back({std::string(id) + "_start.png", std::string(id) + " start", level, [](GalleryGame& g) {
                       const bool playable = g.StepUntilPlayable();
                       g.Step(20);
                       return playable;
                     }});
    shots.push_back({std::string(id) + "_finish.png", std::string(id) + " parked", level, [](GalleryGame& g) {
                       g.StepUntilPlayable();
                       if (!ParkInFinish(g)) return false;
                       // The green burst, the fireworks over the bay.
                       const bool won = g.StepUntil([&g] { return FinishShowStarted(g); }, 8);
                       g.Step(12);
                       return won;
                     }});
  }
  // The panels, each brought up the way the game brings it up.
  const auto panel = [&](const char* file, const char* label, int level, std::function<bool(GalleryGame&)> stage) {
    shots.push_back({file, label, level, std::move(stage)});
  };
  panel("panel_home.png", "home panel", 4, [](GalleryGame& g) {
    const bool playable = g.StepUntilPlayable();
    g.Step(30);
    return playable;
  });
  panel("panel_game.png", "game panel", 4, [](GalleryGame& g) {
    // Shown as a level after the first is entered, then filled by the first touch.
    g.StepUntilPlayable();
    if (UIItem* p = g.Panel(names::game_panel)) p->ShowItem();
    g.Send(names::truck_control_ui_on_start_control, EmptyContent());
    g.Step(60);
    return g.Shown(names::game_panel);
  });
  panel("panel_teaching.png", "teaching panel", 1, [](GalleryGame& g) {
    g.StepUntil([&g] { return g.Shown(names::teaching_panel); }, 12);
    g.Step(60);
    return g.Shown(names::teaching_panel);
  });
  panel("panel_bonus.png", "bonus panel", 5, [](GalleryGame& g) {
    g.StepUntil([&g] { return g.Shown(names::bonus_panel); }, 12);
    g.Step(60);
    return g.Shown(names::bonus_panel);
  });
  panel("panel_set.png", "settings panel", 4, [](GalleryGame& g) {
    g.StepUntilPlayable();
    if (!g.Press(names::home_panel, "btn_set")) return false;
    g.Step(40);
    return g.Shown(names::set_panel);
  });
  panel("panel_victory.png", "victory panel", 4, [](GalleryGame& g) {
    g.StepUntilPlayable();
    if (!ParkInFinish(g)) return false;
    g.StepUntil([&g] { return g.Shown(names::victory_panel); }, 12);
    g.Step(90);
    return g.Shown(names::victory_panel);
  });
  panel("panel_effect.png", "effect panel (coins)", 4, [](GalleryGame& g) {
    g.StepUntilPlayable();
    if (!ParkInFinish(g)) return false;
    g.StepUntil([&g] { return g.Shown(names::victory_panel); }, 12);
    g.Step(60);
    if (!GameUIEffectPanel::instance) return false;
    UIItem* victory = g.Panel(names::victory_panel);
    engine::Transform* from = victory ? FindNamed(victory->transform(), "btn_next") : nullptr;
    auto* rect = from ? from->game_object()->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) rect = victory ? victory->game_object()->GetComponent<engine::RectTransform>() : nullptr;
    GameUIEffectPanel::instance->GetItem(rect, 12, nullptr);
    g.Step(18);  // the coins mid-flight
    return true;
  });
  panel("panel_defeat.png", "defeat panel", 4, [](GalleryGame& g) {
    g.StepUntilPlayable();
    g.Send(names::game_defeat);
    g.Step(90);
    return g.Shown(names::defeat_panel);
  });
  panel("panel_durability.png", "durability panel", 4, [](GalleryGame& g) {
    // The offer comes from the second start after a defeat; the player closes the ads retries show.
    g.StepUntilPlayable();
    for (int attempt = 0; attempt < 2 && !g.Shown(names::durability_panel); ++attempt) {
      g.Send(names::game_defeat);
      g.Step(60);
      g.Press(names::defeat_panel, "btn_retry");
      g.Step(10);
      engine::AdMediationSdk::Current().CloseShownAd();
      g.StepUntil([&g] { return g.Shown(names::durability_panel); }, 8);
    }
    g.Step(40);
    return g.Shown(names::durability_panel);
  });
  // Winning level 3 completes a truck: "next" on the victory panel leaves the level for the showroom.
  const auto to_showroom = [](GalleryGame& g) {
    g.StepUntilPlayable();
    g.Press(nullptr, "btn_later");  // the rating request level 3 asks first
    if (!ParkInFinish(g)) return false;
    g.StepUntil([&g] { return g.Shown(names::victory_panel); }, 12);
    g.Step(60);
    g.Press(names::victory_panel, "btn_next");
    return g.StepUntil([&g] { return g.Shown(names::unlock_panel); }, 12);
  };
  panel("panel_unlock.png", "unlock panel", 3, [to_showroom](GalleryGame& g) {
    if (!to_showroom(g)) return false;
    g.Step(150);  // the showroom loads behind it
    return g.Shown(names::unlock_panel);
  });
  panel("vehicle_mall.png", "vehicle_mall", 3, [to_showroom](GalleryGame& g) {
    if (!to_showroom(g)) return false;
    g.Step(150);
    // The showroom itself, without the panel over it.
    g.Panel(names::unlock_panel)->HideItem();
    g.Step(1);
    return true;
  });
  return shots;
}

int LevelCount(const std::string& data_dir) {
  const std::string key = "config/level_config.json";
  struct Row {
    std::string level_name;
    void Reflect(engine::FieldVisitor& v) { DOCKRUN_FIELD(v, level_name); }
  };
  struct Levels {
    std::vector<Row> levels;
    void Reflect(engine::FieldVisitor& v) { DOCKRUN_FIELD(v, levels); }
  };
  return static_cast<int>(engine::ParseJson<Levels>(engine::Files::ReadAll((fs::path(data_dir) / key).string()), key).levels.size());
}

}  // namespace

int RunGallery(const std::string& data_dir, const std::string& dir, int width, int height) {
  fs::create_directories(dir);
  engine::OffscreenContext context(width, height, kSamples);
  engine::Screen::SetSize(width, height);
  engine::AssetStore fonts(data_dir);
  const auto font = fonts.Load<engine::FontAsset>("fonts/DejaVuSans.ttf")->font;
  ContactSheet sheet(width / 4, height / 4, 8, *font);
  int written = 0;
  for (const Shot& shot : Shots(LevelCount(data_dir))) {
    GalleryGame game(data_dir, shot.level, width, height);
    if (!game.StepUntilSettled()) {
      engine::Log::Error("gallery: level " + std::to_string(shot.level) + " never settled; no " + shot.file);
      continue;
    }
    if (!shot.stage(game)) engine::Log::Warning("gallery: " + shot.label + " did not come up as the game shows it");
    const std::vector<uint8_t> pixels = game.Draw(context);
    engine::WritePng((fs::path(dir) / shot.file).string(), width, height, pixels);
    sheet.Add(shot.label, pixels, width, height);
    ++written;
  }
  sheet.Write((fs::path(dir) / "contact_sheet.png").string(), (fs::path(dir) / "index.txt").string());
  engine::Log::Info("gallery: " + std::to_string(written) + " pictures and a contact sheet in " + dir);
  return written;
}
