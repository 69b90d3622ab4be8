#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "workshop/StageProps.h"
#include "workshop/WorkshopView.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

/// Hands a screen area's pointer events to the workshop: the open stage under the panels, and each
/// palette button (a tap arms it, a drag carries a part onto the stage).
class WorkshopPointer final : public engine::Component,
                              public engine::PointerDownHandler,
                              public engine::PointerUpHandler,
                              public engine::PointerClickHandler,
                              public engine::BeginDragHandler,
                              public engine::DragHandler,
                              public engine::EndDragHandler {
 public:
  std::string_view TypeName() const override { return "WorkshopPointer"; }
  enum class Phase { down, click, drag, end_drag };
  /// Told each event of the pointer that went down first: its phase and its screen position, pixels.
  /// A second finger meanwhile is not heard (one hand edits; a palm on a tablet does not).
  std::function<void(Phase, engine::Vector2)> on_event;
  void OnPointerDown(const engine::PointerEventData& e) override {
    if (finger_ < 0 || released_) finger_ = e.finger_id, released_ = false;
    Tell(Phase::down, e);
  }
  // The click and the end of a drag come right after the release: the finger is heard until the next press.
  void OnPointerUp(const engine::PointerEventData& e) override { released_ = released_ || e.finger_id == finger_; }
  void OnPointerClick(const engine::PointerEventData& e) override { Tell(Phase::click, e); }
  void OnBeginDrag(const engine::PointerEventData& e) override { Tell(Phase::drag, e); }
  void OnDrag(const engine::PointerEventData& e) override { Tell(Phase::drag, e); }
  void OnEndDrag(const engine::PointerEventData& e) override { Tell(Phase::end_drag, e); }

 private:
  void Tell(Phase p, const engine::PointerEventData& e) {
    if (on_event && e.finger_id == finger_) on_event(p, e.position);
  }
  bool released_ = false;
  int finger_ = -1;
};

/// The workshop's screen, made with the game's UI toolkit on a canvas of its own ("workshop_ui"): a
/// title and message bar on top, the stage's palette along the bottom, and the side panel of
/// buttons and the level's figures (at the right on a wide screen, above the palette on a tall one).
/// The rest of the screen is the stage ("stage_view"). Buttons are named "button_" + their action,
/// palette entries "palette_" + their template's name.
class WorkshopPanel {
 public:
  struct Action {
    std::string name, label;
    std::function<void()> run;
  };
  WorkshopPanel(std::vector<PaletteEntry> palette, std::vector<Action> actions);

  /// Lays the screen out for its size; returns the pixels the stage is seen in. Called when the
  /// screen's size changes.
  ScreenRect Layout(int screen_width, int screen_height);
  /// Told the stage's and the palette's pointer events (the palette's with the entry's index).
  std::function<void(WorkshopPointer::Phase, engine::Vector2)> on_stage;
  std::function<void(size_t, WorkshopPointer::Phase, engine::Vector2)> on_palette;

  void SetTitle(const std::string& text);
  /// A line under the title: a refusal (shown warm) or news (shown plain).
  void SetMessage(const std::string& text, bool refusal);
  /// The level's figures and the proving's results, in the side panel.
  void SetInfo(const std::string& text);
  /// Marks the palette entry armed for placing (none: nothing marked).
  void SetArmed(std::optional<size_t> entry);
  /// Marks an action's button as the mode in force.
  void SetActionOn(const std::string& name, bool on);
  /// A screen point that falls on a panel rather than on the stage.
  bool OverPanels(engine::Vector2 screen) const;

 private:
  engine::GameObject* MakeButton(engine::Transform* parent, const std::string& name, const std::string& label, float x, float y, float w,
                                 float h, int font);
  std::vector<PaletteEntry> palette_;
  std::vector<Action> actions_;
  engine::GameObject* root_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Text* message_ = nullptr;
  engine::Text* info_ = nullptr;
  std::vector<engine::Image*> palette_images_;
  std::vector<std::pair<std::string, engine::Image*>> action_images_;
  std::vector<ScreenRect> panels_;
  std::string title_text_, message_text_, info_text_;
  bool refusal_ = false;
  std::optional<size_t> armed_;
  std::vector<std::string> on_;
};
