/*
 * Flattens the canvases into one vertex list and the batches that index it. The canvases are
 * refreshed first, since vertices are computed from the transforms as they stand. Each root is
 * then walked depth first with the group alpha passed down, and each enabled graphic appends its
 * quads to the current batch or opens a new one. Drawing order is append order, so batches are
 * merged only when they are neighbours.
 */
#include "engine/ui/UiDrawList.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

struct Builder {
  UiDrawList& out;
  std::vector<GlyphQuad> glyphs;

  // Only the last batch is compared, as joining an earlier one would change what covers what. The
  // returned reference holds only until the next batch is added.
  UiBatch& BatchFor(const std::string& sprite, const Font* font) {
    if (out.batches.empty() || out.batches.back().sprite != sprite || out.batches.back().font != font)
      out.batches.push_back({sprite, font, out.vertices.size(), 0});
    return out.batches.back();
  }

  // A local-space quad (reference units) through the element's transform to screen pixels.
  void Quad(const Transform* t, Vector2 lo, Vector2 hi, Vector2 uv_lo, Vector2 uv_hi, Color c, UiBatch& b) {
    auto at = [&](float x, float y, float u, float v) {
      const Vector3 w = t->TransformPoint({x, y, 0});
      return UiVertex{w.x, w.y, u, v, c};
    };
    const UiVertex bl = at(lo.x, lo.y, uv_lo.x, uv_lo.y), tl = at(lo.x, hi.y, uv_lo.x, uv_hi.y),
                   tr = at(hi.x, hi.y, uv_hi.x, uv_hi.y), br = at(hi.x, lo.y, uv_hi.x, uv_lo.y);
    // Two triangles, bl-tl-tr and bl-tr-br, with shared corners repeated because there is no index
    // list. The count grows by the same six, so b must be the last batch for its range to stay
    // contiguous.
    out.vertices.insert(out.vertices.end(), {bl, tl, tr, bl, tr, br});
    b.count += 6;
  }

  void Draw(Graphic& g, float alpha) {
    const Transform* t = g.transform();
    auto* rt = g.GetComponent<RectTransform>();
    if (!rt) return;
    Color c = g.color;
    c.a *= alpha;
    if (c.a <= 0) return;
    const Rect r = rt->rect();
    if (auto* img = dynamic_cast<Image*>(&g)) {
      float fill = 1.0f;
      if (img->fill_method == FillMethod::Horizontal) fill = std::clamp(img->fill_amount, 0.0f, 1.0f);
      if (fill <= 0) return;
      UiBatch& b = BatchFor(img->sprite, nullptr);
      // Width and u are cut by the same fraction, so a partly filled image is cropped from the
      // right and not squeezed: fill 0.25 draws the left quarter of the sprite.
      Quad(t, r.min(), {r.x + r.width * fill, r.y + r.height}, {0, 0}, {fill, 1}, c, b);
    } else if (auto* text = dynamic_cast<Text*>(&g)) {
      if (text->text.empty()) return;
      std::shared_ptr<const Font> font;
      try {
        font = Font::Get(text->font);
      } catch (const std::exception& e) {
        // Lives as long as the program, which keeps a bad font from being logged again every
        // frame.
        static std::set<std::string> reported;
        if (reported.insert(text->font).second) Log::Error(e.what());
        return;
      }
      glyphs.clear();
      LayoutText(*font, text->text, static_cast<float>(text->font_size), r, text->alignment, glyphs);
      // Leaves before BatchFor, so a text without glyphs opens no empty batch.
      if (glyphs.empty()) return;
      if (std::find(out.fonts.begin(), out.fonts.end(), font) == out.fonts.end()) out.fonts.push_back(font);
      UiBatch& b = BatchFor({}, font.get());
      if (text->outline_width > 0 && text->outline_color.a > 0) {
        // Eight offset copies under the glyphs make an outline readable over any background.
        Color oc = text->outline_color;
        oc.a *= c.a;
        const float w = text->outline_width;
        // 0.7071 is about 1/√2, which puts the diagonal copies at the same distance w as the
        // straight ones.
        const float d = w * 0.7071f;
        const Vector2 offsets[] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {d, -d}, {-d, d}, {-d, -d}};
        for (const Vector2& o : offsets)
          for (const GlyphQuad& q : glyphs) Quad(t, q.min + o, q.max + o, q.uv_min, q.uv_max, oc, b);
      }
      for (const GlyphQuad& q : glyphs) Quad(t, q.min, q.max, q.uv_min, q.uv_max, c, b);
    }
  }

  void Walk(const Transform* t, float alpha) {
    const GameObject* g = t->game_object();
    if (!g->active_self()) return;
    const Vector3 s = t->local_scale();
    if (s.x == 0 || s.y == 0) return;
    for (CanvasGroup* cg : g->GetComponents<CanvasGroup>())
      if (cg->enabled()) alpha = cg->ignore_parent_groups ? cg->alpha : alpha * cg->alpha;
    // A transparent subtree is still walked: a group below it may ignore its parents and show.
    if (alpha > 0)
      for (Graphic* gr : g->GetComponents<Graphic>())
        if (gr->enabled()) Draw(*gr, alpha);
    for (const Transform* child : t->children()) Walk(child, alpha);
  }
};

}  // namespace

void BuildUiDrawList(UiDrawList& out) {
  out.Clear();
  Canvas::RefreshAll();
  Builder b{out, {}};
  for (Canvas* c : Canvas::SortedRoots()) {
    if (!c->game_object()->active_in_hierarchy()) continue;
    const Transform* t = c->transform();
    // A root canvas may still sit under another object, and the groups above it are not visited by
    // the walk, so their alpha is fetched here.
    b.Walk(t, t->parent() ? GroupAlpha(t->parent()) : 1.0f);
  }
}

}  // namespace engine
