/*
 * Fits canvases to the screen and puts the root ones in order. Enabled canvases sit in a shared
 * component list, which RefreshAll and SortedRoots walk. Refresh works out the scale factor, lays
 * the canvas out and records the screen state it used, so that RefreshAll can leave unchanged
 * canvases alone.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/graphics/ComponentList.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

ParentFieldsReflected Canvas::ReflectFields(FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, sort_order);
  DOCKRUN_FIELD(v, scale_with_screen);
  DOCKRUN_FIELD(v, reference_resolution);
  DOCKRUN_FIELD(v, match_width_or_height);
  DOCKRUN_FIELD(v, fit_reference);
  DOCKRUN_FIELD(v, constant_scale_factor);
  return parents;
}

float Canvas::ComputeScaleFactor(int width, int height) const {
  if (!scale_with_screen) return constant_scale_factor > 0 ? constant_scale_factor : 1.0f;
  const float rw = reference_resolution.x > 0 ? static_cast<float>(width) / reference_resolution.x : 1.0f;
  const float rh = reference_resolution.y > 0 ? static_cast<float>(height) / reference_resolution.y : 1.0f;
  // The smaller ratio lets the whole reference area fit: ratios of 1 and 1.33 give 1.
  if (fit_reference) return std::min(rw, rh);
  const float m = Mathf::Clamp01(match_width_or_height);
  // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 with m = 0.5 give
  // 1, where a plain average would give 1.25.
  return std::exp2(Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), m));
}

void Canvas::Refresh() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) rt = game_object()->AddComponent<RectTransform>();
  const int w = Screen::width(), h = Screen::height();
  scale_factor_ = ComputeScaleFactor(w, h);
  Transform* t = transform();
  t->SetLocalScale({scale_factor_, scale_factor_, 1});
  // A nested canvas is an ordinary element of its outer tree; only a root covers the screen.
  if (!t->parent() || !t->parent()->game_object()->GetComponentInParent<Canvas>()) {
    t->SetLocalRotation(Quaternion());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    // Divided by the scale because the local scale multiplies it back: 1920 pixels at scale 1.5
    // make 1280 units.
    rt->SetSizeDelta({w / scale_factor_, h / scale_factor_});
    rt->SetAnchoredPosition({w * 0.5f, h * 0.5f});
  }
  rt->Relayout();
  laid_out_version_ = Screen::version();
  // RefreshAll compares this with an exact !=, so both expressions must stay the same. Including
  // the scale catches changed canvas settings while the screen version stands still.
  laid_out_key_ = scale_factor_ + static_cast<float>(w) * 1e-3f + static_cast<float>(h) * 1e-7f;
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) game_object()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  ComponentList<Canvas>::Add(this);
  Refresh();
}
void Canvas::OnDisable() { ComponentList<Canvas>::Remove(this); }
void Canvas::OnDestroy() { ComponentList<Canvas>::Remove(this); }

// Sibling indices from the root down. Vectors compare element by element, so a parent sorts before
// its children and they before its next sibling: {0}, {0, 2}, {1}.
std::vector<int> HierarchyKey(const Transform* t) {
  std::vector<int> key;
  for (; t; t = t->parent()) key.push_back(t->GetSiblingIndex());
  std::reverse(key.begin(), key.end());
  return key;
}

std::vector<Canvas*> Canvas::SortedRoots() {
  struct Entry {
    Canvas* canvas;
    int scene;
    std::vector<int> key;
  };
  std::vector<Entry> entries;
  for (Canvas* c : ComponentList<Canvas>::All()) {
    const Transform* p = c->transform()->parent();
    if (p && p->game_object()->GetComponentInParent<Canvas>()) continue;
    // Stays 0 when the canvas has no world or its scene isn't listed there.
    int scene_index = 0;
    if (World* w = c->game_object()->world())
      for (size_t i = 0; i < w->scenes().size(); ++i)
        if (w->scenes()[i].get() == c->game_object()->scene()) scene_index = static_cast<int>(i);
    entries.push_back({c, scene_index, HierarchyKey(c->transform())});
  }
  // sort_order decides first, then scene, then place in the hierarchy.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sort_order != b.canvas->sort_order) return a.canvas->sort_order < b.canvas->sort_order;
    if (a.scene != b.scene) return a.scene < b.scene;
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.canvas);
  return out;
}

void Canvas::RefreshAll() {
  for (Canvas* c : ComponentList<Canvas>::All()) {
    const float key = c->ComputeScaleFactor(Screen::width(), Screen::height()) + Screen::width() * 1e-3f +
                      Screen::height() * 1e-7f;
    if (c->laid_out_version_ != Screen::version() || c->laid_out_key_ != key) c->Refresh();
  }
}

}  // namespace engine
