/*
 * Builds a fixed UI over the render test scene, made of two canvases whose elements come from
 * three small helpers. Element places a rectangle under a parent, and AddImage and AddText put a
 * graphic on it and return it for further settings. Only the coin counter changes after the build,
 * through a tween started at the very end.
 */
#include "app/UiTestScene.h"

#include "app/RenderTestScene.h"
#include "engine/frame_loop/Engine.h"
#include "engine/tween/TweenClasses.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiClasses.h"

using namespace engine;

namespace {

// Both anchors are the same point, so size is the element's whole size and pos its offset from
// that point of the parent.
RectTransform* Element(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* g = CreateGameObject(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

Image* AddImage(RectTransform* rt, Color c) {
  auto* img = rt->game_object()->AddComponent<Image>();
  img->color = c;
  return img;
}

// Text is no raycast target, so a label lying over its button, as PLAY does, does not take the hit
// in the button's place.
Text* AddText(RectTransform* rt, const char* text, int size, TextAnchor align, Color c = Color::White()) {
  auto* t = rt->game_object()->AddComponent<Text>();
  t->text = text;
  t->font_size = size;
  t->alignment = align;
  t->color = c;
  t->raycast_target = false;
  return t;
}

}  // namespace

void BuildUiTestScene(Engine& engine) {
  RegisterUiClasses();
  RegisterTweenClasses();
  BuildRenderTestScene(engine.world(), engine.options().data_dir);
  engine.world().CreateGameObject("EventSystem")->AddComponent<EventSystem>();

  GameObject* root = CreateGameObject("Hud");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  Transform* hud = root->transform();

  RectTransform* bar = Element(hud, "TopBar", {0.5f, 1}, {0, -90}, {0, 180});
  // Replaces the point anchor with the parent's two top corners, so the width of 0 given above now
  // means the parent's full width. The offset of -90 is half the height of 180, which keeps the
  // bar's top edge on the parent's.
  bar->SetAnchors({0, 1}, {1, 1});
  AddImage(bar, {0.05f, 0.05f, 0.1f, 0.6f});
  AddText(Element(bar->transform(), "Label", {0, 0.5f}, {220, 0}, {360, 90}), "Coins", 64, TextAnchor::MiddleLeft);
  Text* coins = AddText(Element(bar->transform(), "Coins", {1, 0.5f}, {-220, 0}, {360, 90}), "0", 64,
                        TextAnchor::MiddleRight, {1, 0.85f, 0.2f});

  RectTransform* panel = Element(hud, "Panel", {0.5f, 0.5f}, {0, 150}, {800, 700});
  // The panel's own colour is opaque; its translucency comes from this group alone.
  panel->game_object()->AddComponent<CanvasGroup>()->alpha = 0.85f;
  AddImage(panel, {0.15f, 0.2f, 0.35f, 1});
  AddText(Element(panel->transform(), "Title", {0.5f, 1}, {0, -100}, {700, 120}), "Level 3", 96,
          TextAnchor::MiddleCenter);
  RectTransform* button = Element(panel->transform(), "Play", {0.5f, 0.5f}, {0, -20}, {420, 160});
  AddImage(button, {0.2f, 0.75f, 0.3f, 1});
  button->game_object()->AddComponent<Button>();
  AddText(Element(button->transform(), "Label", {0.5f, 0.5f}, {0, 0}, {400, 140}), "PLAY", 80, TextAnchor::MiddleCenter);
  RectTransform* track = Element(panel->transform(), "Progress", {0.5f, 0}, {0, 110}, {640, 50});
  AddImage(track, {0.05f, 0.05f, 0.05f, 1});
  // As large as the track, so the fill amount alone sets the visible part: 0.6 of 640 is 384
  // units.
  Image* fill = AddImage(Element(track->transform(), "Fill", {0.5f, 0.5f}, {0, 0}, {640, 50}), {1, 0.6f, 0.1f, 1});
  fill->fill_method = FillMethod::Horizontal;
  fill->fill_amount = 0.6f;

  RectTransform* wheel = Element(hud, "Wheel", {0.5f, 0}, {0, 330}, {420, 420});
  AddImage(wheel, {0.85f, 0.85f, 0.85f, 0.9f});
  AddImage(Element(wheel->transform(), "Spoke", {0.5f, 0.5f}, {0, 0}, {380, 60}), {0.2f, 0.2f, 0.2f, 1});
  // The spoke is the wheel's child and turns with it, which makes the angle easy to see.
  wheel->transform()->SetLocalEulerAngles({0, 0, 30});

  GameObject* over_root = CreateGameObject("Overlay");
  over_root->AddComponent<RectTransform>();
  over_root->AddComponent<Canvas>()->sort_order = 5;
  // The button's centre is at 150 - 20 = 130 above the middle, so its upper right corner is at
  // (210, 210). The badge, 110 wide around (200, 200), covers that corner.
  RectTransform* badge = Element(over_root->transform(), "Badge", {0.5f, 0.5f}, {200, 200}, {110, 110});
  AddImage(badge, {0.9f, 0.1f, 0.1f, 1});
  AddText(Element(badge->transform(), "Count", {0.5f, 0.5f}, {0, 0}, {110, 110}), "3", 72, TextAnchor::MiddleCenter);

  // Linear easing makes the value easy to check: after 0.1 s of the 0.5 s it is at 2469.
  Tweens::Counter(coins, 0, 12345, 0.5f).SetEase(Ease::Linear);
}
