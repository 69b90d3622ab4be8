/*
 * Builds minimal UI objects for tests, each layer resting on the one before: a canvas as root,
 * elements with a placed rectangle below it, and images as elements with a coloured graphic added.
 */
#include "tests/support/UiBuild.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace test {

engine::Canvas* MakeCanvas(const std::string& name, int sort_order) {
  engine::GameObject* g = engine::CreateGameObject(name);
  g->AddComponent<engine::RectTransform>();
  auto* c = g->AddComponent<engine::Canvas>();
  c->sort_order = sort_order;
  // The refresh comes after the sort order is set, so it runs with the final value.
  c->Refresh();
  return c;
}

engine::GameObject* MakeElement(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                                engine::Vector2 size) {
  engine::GameObject* g = engine::CreateGameObject(name, parent);
  // The RectTransform is added before anything else, since size and position are set through it.
  auto* rt = g->AddComponent<engine::RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return g;
}

engine::Image* MakeImage(engine::Transform* parent, const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                         engine::Color color) {
  auto* img = MakeElement(parent, name, pos, size)->AddComponent<engine::Image>();
  img->color = color;
  return img;
}

}  // namespace test
