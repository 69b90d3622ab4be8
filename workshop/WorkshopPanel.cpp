/*
 * Builds the workshop's screen as a tree of canvas elements and keeps it in step with what the
 * editor tells it. Layout throws the old tree away and makes a new one for the given screen size,
 * so what must outlast it (texts, the armed entry, the actions marked on) is kept in the panel
 * itself. The setters store their value first and then touch an element only if there is one, so
 * they may run before the first Layout. Sizes are worked out in canvas units and turned into
 * pixels at the end, the unit of pointer positions.
 */
#include "workshop/WorkshopPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/frame_loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace {
using engine::Vector2;

const engine::Color kPanel{0.08f, 0.1f, 0.14f, 0.97f}, kButton{0.22f, 0.3f, 0.42f, 1}, kArmed{0.95f, 0.65f, 0.15f, 1},
    kRefusal{1.0f, 0.55f, 0.35f, 1}, kNews{0.92f, 0.95f, 1.0f, 1};

// An element placed by its lower-left corner and size, in the canvas's units from its lower left.
engine::RectTransform* Box(engine::Transform* parent, const std::string& name, float x, float y, float w, float h) {
  engine::GameObject* g = engine::CreateGameObject(name, parent);
  auto* rt = g->AddComponent<engine::RectTransform>();
  // With both anchors and the pivot in the lower-left corner, the size delta is the size itself
  // and the anchored position is the offset from the parent's corner.
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({w, h});
  rt->SetAnchoredPosition({x, y});
  return rt;
}

engine::Image* Fill(engine::RectTransform* rt, engine::Color c, bool hits = true) {
  auto* img = rt->game_object()->AddComponent<engine::Image>();
  img->color = c;
  img->raycast_target = hits;
  return img;
}

engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, float x, float y, float w, float h, int size,
                    engine::TextAnchor align) {
  auto* t = Box(parent, name, x, y, w, h)->game_object()->AddComponent<engine::Text>();
  t->text = text;
  t->font_size = size;
  t->alignment = align;
  t->color = kNews;
  // The words lie over their button, so they must not take the pointer from it.
  t->raycast_target = false;
  return t;
}

constexpr float kGap = 10;
}  // namespace

WorkshopPanel::WorkshopPanel(std::vector<PaletteEntry> palette, std::vector<Action> actions)
    : palette_(std::move(palette)), actions_(std::move(actions)) {}

engine::GameObject* WorkshopPanel::MakeButton(engine::Transform* parent, const std::string& name, const std::string& label, float x, float y,
                                              float w, float h, int font) {
  engine::RectTransform* rt = Box(parent, name, x, y, w, h);
  Fill(rt, kButton);
  Label(rt->transform(), "label", label, 4, 2, w - 8, h - 4, font, engine::TextAnchor::MiddleCenter);
  return rt->game_object();
}

ScreenRect WorkshopPanel::Layout(int screen_width, int screen_height) {
  engine::World& world = engine::Engine::Current()->world();
  // Pointers into the old tree die with it: the lists are emptied here, and the title, message and
  // figures are set anew below.
  if (root_) world.DestroyImmediate(root_);
  palette_images_.clear();
  action_images_.clear();
  panels_.clear();
  root_ = engine::CreateGameObject("workshop_ui");
  root_->AddComponent<engine::RectTransform>();
  auto* canvas = root_->AddComponent<engine::Canvas>();
  canvas->sort_order = 20;
  canvas->match_width_or_height = 0.5f;
  const float scale = canvas->ComputeScaleFactor(screen_width, screen_height);
  const float W = screen_width / scale, H = screen_height / scale;
  const bool wide = W > H;
  engine::Transform* ui = root_->transform();

  // The stage: everything the panels leave, taking the pointer where no panel does.
  engine::RectTransform* stage = Box(ui, "stage_view", 0, 0, W, H);
  // Fully transparent, yet a raycast target: it is there to catch the pointer, not to be seen.
  Fill(stage, {0, 0, 0, 0});
  stage->game_object()->AddComponent<WorkshopPointer>()->on_event = [this](WorkshopPointer::Phase p, Vector2 at) {
    if (on_stage) on_stage(p, at);
  };

  // Top bar: the title and the message line.
  const float top_h = 150;
  engine::RectTransform* top = Box(ui, "top_bar", 0, H - top_h, W, top_h);
  Fill(top, kPanel);
  title_ = Label(top->transform(), "title", title_text_, 24, 78, W - 48, 64, 46, engine::TextAnchor::MiddleLeft);
  message_ = Label(top->transform(), "message", message_text_, 24, 10, W - 48, 64, 32, engine::TextAnchor::MiddleLeft);
  panels_.push_back({0, H - top_h, W, top_h});

  // On a wide screen the side panel takes the right-hand side from top bar to bottom and the palette
  // runs under the stage; on a tall one the palette runs along the bottom and the side panel above it.
  const int cols = wide ? 3 : 6;
  const float side_w = wide ? 640 : W;

  // Palette, wrapping into rows.
  const float palette_w = wide ? W - side_w : W;
  const float cell_w = wide ? 170 : 142, cell_h = wide ? 120 : 110;
  // Each cell takes its width and one gap, after a first gap at the left: 1280 units on a wide
  // screen give 1270 / 180, so 7 a row. At least 1, as the next line divides by it; that line
  // rounds up, so 15 entries make 3 rows.
  const int per_row = std::max(1, static_cast<int>((palette_w - kGap) / (cell_w + kGap)));
  const int rows = static_cast<int>((palette_.size() + per_row - 1) / per_row);
  const float palette_h = rows * (cell_h + kGap) + kGap;
  engine::RectTransform* bottom = Box(ui, "palette", 0, 0, palette_w, palette_h);
  Fill(bottom, kPanel);
  for (size_t i = 0; i < palette_.size(); ++i) {
    const int col = static_cast<int>(i) % per_row, row = static_cast<int>(i) / per_row;
    std::string name = palette_[i].label;
    std::replace(name.begin(), name.end(), ' ', '_');
    // Rows fill from the top although y counts from the bottom. Two wide rows make the palette 270
    // high: row 0 starts at 140 and row 1 at 10, leaving a gap at both edges.
    engine::GameObject* b = MakeButton(bottom->transform(), "palette_" + name, palette_[i].label, kGap + col * (cell_w + kGap),
                                       palette_h - (row + 1) * (cell_h + kGap), cell_w, cell_h, wide ? 28 : 25);
    palette_images_.push_back(b->GetComponent<engine::Image>());
    // The index is captured by value, so it still names the right entry of palette_ after the loop
    // has ended.
    b->AddComponent<WorkshopPointer>()->on_event = [this, i](WorkshopPointer::Phase p, Vector2 at) {
      if (on_palette) on_palette(i, p, at);
    };
  }
  panels_.push_back({0, 0, palette_w, palette_h});

  // The side panel: buttons in a grid, then the figures.
  const float button_w = (side_w - (cols + 1) * kGap) / cols, button_h = wide ? 66 : 72;
  const int button_rows = static_cast<int>((actions_.size() + cols - 1) / cols);
  const float buttons_h = button_rows * (button_h + kGap) + kGap;
  // On a tall screen the buttons get what they need plus 200 units for the figures; on a wide one
  // the figures get what the buttons leave.
  const float side_h = wide ? H - top_h : buttons_h + 200;
  const float info_h = side_h - buttons_h - kGap;
  const float side_x = wide ? W - side_w : 0, side_y = wide ? 0 : palette_h;
  engine::RectTransform* side = Box(ui, "side_panel", side_x, side_y, side_w, side_h);
  Fill(side, kPanel);
  for (size_t i = 0; i < actions_.size(); ++i) {
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    engine::GameObject* b = MakeButton(side->transform(), "button_" + actions_[i].name, actions_[i].label, kGap + col * (button_w + kGap),
                                       side_h - (row + 1) * (button_h + kGap), button_w, button_h, wide ? 28 : 26);
    auto* button = b->AddComponent<engine::Button>();
    button->on_click.AddListener(actions_[i].run);
    action_images_.push_back({actions_[i].name, b->GetComponent<engine::Image>()});
  }
  info_ = Label(side->transform(), "info", info_text_, 20, kGap, side_w - 40, std::max(40.0f, info_h), 26, engine::TextAnchor::UpperLeft);
  panels_.push_back({side_x, side_y, side_w, side_h});

  // The stage is seen where no panel lies.
  const ScreenRect free = wide ? ScreenRect{0, palette_h, W - side_w, H - top_h - palette_h}
                               : ScreenRect{0, palette_h + side_h, W, H - top_h - palette_h - side_h};
  // OverPanels compares these with screen positions, so they must be in pixels.
  for (ScreenRect& r : panels_) r = {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
  canvas->Refresh();  // scaled now, so what is laid out is where a pointer finds it this frame
  // The new elements start in plain colours; the marks and the message's colour are put back from
  // the stored state.
  SetArmed(armed_);
  SetMessage(message_text_, refusal_);
  // Goes through a copy, because SetActionOn erases from on_ and adds to it, which would upset a
  // loop over on_ itself.
  for (const std::string& name : std::vector<std::string>(on_)) SetActionOn(name, true);
  // The panels can be taller together than a small screen, so the height is kept at one canvas
  // unit or more.
  return {free.x * scale, free.y * scale, free.width * scale, std::max(1.0f, free.height) * scale};
}

void WorkshopPanel::SetTitle(const std::string& text) {
  title_text_ = text;
  if (title_) title_->text = text;
}

void WorkshopPanel::SetMessage(const std::string& text, bool refusal) {
  message_text_ = text;
  refusal_ = refusal;
  if (message_) {
    message_->text = text;
    message_->color = refusal ? kRefusal : kNews;
  }
}

void WorkshopPanel::SetInfo(const std::string& text) {
  info_text_ = text;
  if (info_) info_->text = text;
}

void WorkshopPanel::SetArmed(std::optional<size_t> entry) {
  armed_ = entry;
  // Repaints every entry, so the one armed before loses its mark without being remembered.
  for (size_t i = 0; i < palette_images_.size(); ++i) palette_images_[i]->color = entry && *entry == i ? kArmed : kButton;
}

void WorkshopPanel::SetActionOn(const std::string& name, bool on) {
  // Taken out before it is added, so a name is held once however often it is turned on. Other
  // actions keep their marks: a caller changing modes must turn the old one off.
  on_.erase(std::remove(on_.begin(), on_.end(), name), on_.end());
  if (on) on_.push_back(name);
  for (auto& [n, image] : action_images_)
    if (n == name) image->color = on ? kArmed : kButton;
}

bool WorkshopPanel::OverPanels(Vector2 screen) const {
  return std::any_of(panels_.begin(), panels_.end(), [&](const ScreenRect& r) { return r.Contains(screen); });
}
