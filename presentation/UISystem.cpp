/*
 * Keeps the list of panels and finds them by the current name of their object, to show, hide,
 * switch or prompt with them. Panels enter ui_items through RegistUI or through LoadUI, which
 * hands the list to the bundle loader. A switch stops running slides, moves one panel out and the
 * other in, and hides the first when its slide completes. Handles in the list can go empty, so
 * GetUI tests them.
 */
#include "presentation/UISystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "runtime/StringUtility.h"

UISystem* UISystem::instance = nullptr;

void UISystem::Awake() { instance = this; }
void UISystem::OnDestroy() {
  // The test protects a newer instance: if B's Awake ran after A's, destroying A leaves B in
  // place.
  if (instance == this) instance = nullptr;
}

void UISystem::RegistUI(UIItem* item) {
  if (std::any_of(ui_items.begin(), ui_items.end(), [item](const auto& h) { return h.Get() == item; })) return;
  ui_items.emplace_back(item);
}

void UISystem::LoadUI(const std::string& item_name, const std::function<void()>& on_load_finish) {
  auto item = BundleInfoSystem::instance->GetBundleInfoItem(item_name, "UI");
  if (!item) return;
  LoadUI(item, on_load_finish);
}

void UISystem::LoadUI(const std::shared_ptr<BundleInfoItem>& item_data, const std::function<void()>& on_load_finish) {
  // The loader names the object after its catalogue item, so GetUI finds the panel by item name;
  // an exception here skips the callback.
  BundleInfoSystem::instance->LoadBundleItem<UIItem>(item_data, ui_items, transform());
  if (on_load_finish) on_load_finish();
}

UIItem* UISystem::GetUI(const std::string& ui_name) const {
  for (const auto& h : ui_items)
    if (UIItem* item = h.Get(); item && item->game_object()->name == ui_name) return item;
  return nullptr;
}

void UISystem::ShowUI(const std::string& ui_name, bool shown) {
  UIItem* item = instance ? instance->GetUI(ui_name) : nullptr;
  if (!item) return;
  if (shown)
    item->ShowItem();
  else
    item->HideItem();
}

bool UISystem::IsInputOK(engine::InputField* input, const std::string& title, const std::string& panel_name) {
  if (!input) throw std::invalid_argument("IsInputOK: no input field given (prompt '" + panel_name + "')");
  // The prompt is looked up only for blank input, so a missing prompt panel goes unnoticed while
  // the text is filled in.
  if (!StringUtility::IsBlank(input->text())) return true;
  UIItem* prompt = GetUI(panel_name);
  if (!prompt) throw std::invalid_argument("IsInputOK: no prompt panel '" + panel_name + "' is registered");
  auto param = std::make_shared<std::map<std::string, Variant>>();
  (*param)["text_title"] = Variant(title);
  (*param)["btn_ok"] = Variant("show");
  // The map reaches the panel through the virtual ShowItem(param); UIItem's own version ignores
  // it, so a prompt panel must override it to use the title.
  prompt->ShowItem(param);
  return false;
}

void UISystem::SwitchUI(const std::string& ui_from, const std::string& ui_to, const ParamMap& param) {
  const float w = static_cast<float>(engine::Screen::width());
  // On a screen 1000 pixels wide the old panel slides to x = -500 and the new one starts at x =
  // 1500.
  SwitchUI(ui_from, ui_to, param, 0.3f, -w * 0.5f, w * 1.5f);
}

void UISystem::SwitchUIBack(const std::string& ui_from, const std::string& ui_to, const ParamMap& param) {
  const float w = static_cast<float>(engine::Screen::width());
  // The two ends trade places: at width 1000 the old panel slides to 1500 and the new one starts
  // at -500.
  SwitchUI(ui_from, ui_to, param, 0.3f, w * 1.5f, -w * 0.5f);
}

namespace {
// Panels registered directly (not through OnBuildUI) have no rectangle recorded: use their own.
engine::RectTransform* PanelRect(UIItem* item) {
  if (engine::RectTransform* rect = item->rect_transform.Get()) return rect;
  return item->game_object()->GetComponent<engine::RectTransform>();
}

engine::Tween& SlideX(engine::RectTransform* rect, float to_x, float duration) {
  engine::Transform* t = rect->transform();
  return engine::Tweens::To([t] { return t->position().x; },
                            [t](float x) {
                              // Reads the position anew at each step, so y and z keep their
                              // current values.
                              engine::Vector3 p = t->position();
                              p.x = x;
                              t->SetPosition(p);
                            },
                            to_x, duration)
      .SetTarget(rect);
}
}  // namespace

void UISystem::SwitchUI(const std::string& ui_from, const std::string& ui_to, const ParamMap& param, float duration,
                        float from_x_to, float to_x_from) {
  UIItem* from = GetUI(ui_from);
  UIItem* to = GetUI(ui_to);
  if (!from || !to) return;
  engine::RectTransform* from_rect = PanelRect(from);
  engine::RectTransform* to_rect = PanelRect(to);
  if (engine::TweenManager* tweens = engine::TweenManager::Current()) {
    tweens->Kill(from, false);
    tweens->Kill(to, false);
    // The slides are keyed by the rectangles: stopping only the items' tweens would leave a quick
    // second switch racing the first, and the first's completion would hide the panel just shown.
    if (from_rect) tweens->Kill(from_rect, false);
    if (to_rect) tweens->Kill(to_rect, false);
  }
  if (from_rect) {
    // The slide ends later, when the panel may be gone; the handle then yields null and nothing is
    // hidden.
    engine::Handle<UIItem> hide(from);
    SlideX(from_rect, from_x_to, duration).OnComplete([hide] {
      if (UIItem* item = hide.Get()) item->HideItem();
    });
  } else {
    from->HideItem();  // nothing to slide: the switch still ends with one panel shown
  }
  to->ShowItem(param);
  if (to_rect) {
    // Sets y to mid-screen, since the slide changes only x: at 1000 by 600 the panel goes from
    // (to_x_from, 300) to (500, 300).
    to_rect->transform()->SetPosition({to_x_from, static_cast<float>(engine::Screen::height()) * 0.5f, 0});
    SlideX(to_rect, static_cast<float>(engine::Screen::width()) * 0.5f, duration);
  }
}

bool UISystem::IsPointerOverUI(engine::Vector2 mouse_position, const std::vector<std::string>& ignore_list) const {
  std::vector<engine::Graphic*> hits = engine::RaycastUiAll(mouse_position);
  // Walks backwards so that an erase moves just the entries already checked: removing index 1 of 3
  // shifts index 2, which has been visited.
  for (size_t i = hits.size(); i-- > 0;)
    if (std::find(ignore_list.begin(), ignore_list.end(), hits[i]->game_object()->name) != ignore_list.end())
      hits.erase(hits.begin() + static_cast<std::ptrdiff_t>(i));
  return !hits.empty();
}
