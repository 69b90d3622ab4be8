#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Sequence;
class Text;
class Transform;
}  // namespace engine
class CommonUIInfo;
class DockrunReportSystem;
class DockrunSaveSystem;
class UIItem;

/// What every game panel does the same way: its elements by exact name from the CommonUIInfo on its
/// object (a missing one is an error naming the panel and the element), listening to messages,
/// showing panels by name, the pop-in animation and rewarded ads. Sends and calls go through
/// runtime/WireCalls.h.
namespace game_ui {

/// The panel's element table; throws naming the panel when its object has none.
CommonUIInfo& Elements(const UIItem& panel);
engine::Transform* Point(const UIItem& panel, const std::string& name);
engine::Text* TextOf(const UIItem& panel, const std::string& name);
engine::Image* ImageOf(const UIItem& panel, const std::string& name);
engine::Button* ButtonOf(const UIItem& panel, const std::string& name);
/// The Text on the point's object (points that carry a text component).
engine::Text* PointText(const UIItem& panel, const std::string& name);
/// The CanvasGroup on the point's object.
engine::CanvasGroup* PointGroup(const UIItem& panel, const std::string& name);

/// The bus, or an error naming the message that needed it.
MsgSystem& RequireBus(const std::string& msg);
/// Adds a listener to the button's clicks.
void AddClick(engine::Button* button, std::function<void()> on_click);
/// Registers panel->method as a receiver of the message, with the name "" and priority 0: the method
/// takes the content's values (or none); it is skipped once the panel is gone.
template <class T, class... Args, class M>
void Listen(T* panel, const NamedMessage<Args...>& msg, M method) {
  RegistReceiver(RequireBus(msg.name), msg, panel, method);
}
/// Adds panel->method to the button's clicks; skipped once the panel is gone.
template <class T>
void OnClick(engine::Button* button, T* panel, void (T::*method)()) {
  AddClick(button, [self = engine::Handle<T>(panel), method] {
    if (T* p = self.Get()) (p->*method)();
  });
}
/// Shows or hides a panel by name through the UI system; an unknown name is an error naming it.
void ShowPanel(const std::string& name);
void HidePanel(const std::string& name);

/// Ends the panel's running animations at their ends, so a new one starts from the resting scales.
void StopAnimations(const UIItem& panel);
/// The pop-in of a printer: scale from `from` to the resting scale over d seconds, then a punch of +p
/// over 0.1 s. Appended to seq when given; otherwise both start at once.
void PopIn(engine::Transform* t, float d, float p, engine::Sequence* seq = nullptr, float from = 0.0f);
/// The Texts of the active objects under root whose name starts with "text_", in hierarchy order.
std::vector<engine::Text*> TextsUnder(engine::Transform* root);
/// The integer after marker in name ("box_hp_02", "_hp_" -> 2); throws naming it when there is none.
int NumberAfter(const std::string& name, const std::string& marker);
/// Switches the lit child (index 1, which must be named lit_name) of each numbered box: on for
/// boxes numbered up to count, off above. A box whose child is misnamed logs error_line and stays off.
void LightBoxes(const std::vector<engine::Transform*>& boxes, const std::string& marker, const std::string& lit_name,
                int count, const std::string& error_line);

/// The save record; throws naming the caller when the scene has none.
DockrunSaveSystem& Save(const char* caller);
/// Reports one analytics event when the event reporter is there.
void Report(void (DockrunReportSystem::*event)());

/// Asks the ads facade for a rewarded ad of the mediation item, with no close action. Nothing
/// happens when no ad is ready (or there is no facade).
void ShowRewardAd(std::function<void()> on_play_complete, std::function<void()> on_play_failed);
/// Whether the mediation item has a rewarded ad ready.
bool IsRewardAdReady();

}  // namespace game_ui
