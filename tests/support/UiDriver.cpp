/*
 * Plays pointer input into a running engine and reads back what the UI then shows. Each query
 * looks its element up by name afresh through Find, which throws rather than returning null, so
 * nothing is cached between frames and results are dereferenced directly. Presses and drags settle
 * their screen points first, then push events into the engine's input and step frames so that the
 * UI handles them. The driver's one piece of state is a reference to the engine, which must
 * outlive it.
 */
#include "tests/support/UiDriver.h"

#include <stdexcept>

#include "engine/frame_loop/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace test {

namespace {

// Null when nothing below t has the name, which lets Find go on to the next root.
engine::GameObject* FindBelow(const engine::Transform* t, const std::string& name) {
  engine::Transform* found = t->FindDescendant(name);
  return found ? found->game_object() : nullptr;
}

// The quoted label for error messages: panel "Shop" with element "Buy" gives 'Shop/Buy', and with
// an empty element just 'Shop'.
std::string Name(const std::string& panel, const std::string& element) {
  return "'" + panel + (element.empty() ? "" : "/" + element) + "'";
}

}  // namespace

UiDriver::UiDriver(engine::Engine& engine) : engine_(engine) {}

engine::GameObject* UiDriver::Find(const std::string& panel, const std::string& element) const {
  engine::GameObject* root = nullptr;
  // The roots of all scenes are tried before any nested object, so a root of that name wins even
  // over a nested one in an earlier scene.
  for (const auto& scene : engine_.world().scenes()) {
    for (engine::GameObject* g : scene->roots())
      if (g->name == panel && !g->destroying()) {
        root = g;
        break;
      }
    // The break above leaves only the loop over roots; this one ends the loop over scenes.
    if (root) break;
  }
  // A panel nested in a module's object (the game's panels are) is found by its own name.
  for (const auto& scene : engine_.world().scenes()) {
    // Skips the nested search when a root has matched, and ends it once an earlier scene has given
    // a hit.
    if (root) break;
    for (engine::GameObject* g : scene->roots())
      if (!g->destroying())
        if ((root = FindBelow(g->transform(), panel))) break;
  }
  if (!root) throw std::runtime_error("UI panel '" + panel + "' not found");
  if (element.empty()) return root;
  engine::GameObject* g = nullptr;
  // A slash makes the element a path resolved from the panel itself; a plain name may lie at any
  // depth below it.
  if (element.find('/') != std::string::npos) {
    if (engine::Transform* t = root->transform()->Find(element)) g = t->game_object();
  } else {
    g = FindBelow(root->transform(), element);
  }
  if (!g) throw std::runtime_error("UI element " + Name(panel, element) + " not found");
  return g;
}

engine::Vector2 UiDriver::CenterOf(const std::string& panel, const std::string& element) const {
  auto* rt = Find(panel, element)->GetComponent<engine::RectTransform>();
  if (!rt) throw std::runtime_error("UI element " + Name(panel, element) + " has no RectTransform");
  return rt->WorldCenter();
}

void UiDriver::Press(const std::string& panel, const std::string& element, int finger) {
  engine::GameObject* target = Find(panel, element);
  // Taken once, before the press, so the release lands on the same pixel even if the element moves
  // or shrinks while pressed.
  const engine::Vector2 p = CenterOf(panel, element);
  engine::Graphic* hit = engine::RaycastUi(p);
  // A hit on a child counts, since a button's label may lie over the button. The check comes
  // before any event is pushed, so a refused press leaves the input untouched and steps no frame.
  if (!hit || !hit->transform()->IsChildOf(target->transform()))
    throw std::runtime_error("cannot press " + Name(panel, element) + ": at its centre (" + std::to_string(p.x) + ", " +
                             std::to_string(p.y) + ") the raycast hits " +
                             (hit ? "'" + hit->game_object()->Path() + "'" : std::string("nothing")));
  Down(p, finger);
  Up(p, finger);
}

void UiDriver::Drag(const std::string& panel, const std::string& element, const std::vector<engine::Vector2>& offsets,
                    int frames_per_step, int finger) {
  const engine::Vector2 c = CenterOf(panel, element);
  std::vector<engine::Vector2> points{c};
  // Offsets count from the centre, not from the previous point: centre (500, 900) with offsets (0,
  // 100) and (0, 200) gives (500, 1000) and (500, 1100).
  for (engine::Vector2 o : offsets) points.push_back(c + o);
  DragPath(points, frames_per_step, finger);
}

void UiDriver::DragPath(const std::vector<engine::Vector2>& points, int frames_per_step, int finger) {
  if (points.empty()) return;
  Down(points.front(), finger);
  for (size_t i = 1; i < points.size(); ++i) {
    engine_.input().Push({engine::PointerEvent::Type::Move, finger, points[i]});
    // At least one frame per move, so a count of zero or less still lets the UI see each point.
    // Three points at two frames per step take 1 + 4 + 1 = 6 frames.
    StepFrames(std::max(frames_per_step, 1));
  }
  Up(points.back(), finger);
}

void UiDriver::Down(engine::Vector2 p, int finger) {
  engine_.input().Push({engine::PointerEvent::Type::Down, finger, p});
  engine_.StepFrame();
}
void UiDriver::Move(engine::Vector2 p, int finger) {
  engine_.input().Push({engine::PointerEvent::Type::Move, finger, p});
  engine_.StepFrame();
}
void UiDriver::Up(engine::Vector2 p, int finger) {
  engine_.input().Push({engine::PointerEvent::Type::Up, finger, p});
  engine_.StepFrame();
}

std::string UiDriver::Text(const std::string& panel, const std::string& element) const {
  engine::GameObject* g = Find(panel, element);
  auto* t = g->GetComponent<engine::Text>();
  // The element's own Text wins; its children are searched only when it has none.
  if (!t) t = g->GetComponentInChildren<engine::Text>(true);
  if (!t) throw std::runtime_error("UI element " + Name(panel, element) + " has no Text");
  return t->text;
}

bool UiDriver::Active(const std::string& panel, const std::string& element) const {
  return Find(panel, element)->active_in_hierarchy();
}

float UiDriver::Alpha(const std::string& panel, const std::string& element) const {
  engine::GameObject* g = Find(panel, element);
  if (auto* gr = g->GetComponent<engine::Graphic>()) return gr->EffectiveAlpha();
  return engine::GroupAlpha(g->transform());
}

float UiDriver::Fill(const std::string& panel, const std::string& element) const {
  auto* img = Find(panel, element)->GetComponent<engine::Image>();
  if (!img) throw std::runtime_error("UI element " + Name(panel, element) + " has no Image");
  return img->fill_amount;
}

engine::Vector3 UiDriver::Scale(const std::string& panel, const std::string& element) const {
  return Find(panel, element)->transform()->local_scale();
}

engine::Color UiDriver::ColorOf(const std::string& panel, const std::string& element) const {
  auto* gr = Find(panel, element)->GetComponent<engine::Graphic>();
  if (!gr) throw std::runtime_error("UI element " + Name(panel, element) + " has no Graphic");
  return gr->color;
}

void UiDriver::StepFrames(int n) { engine_.StepFrames(n); }
void UiDriver::StepSeconds(double seconds) { engine_.StepSeconds(seconds); }

}  // namespace test
