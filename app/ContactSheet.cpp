/*
 * Shrinks each picture to a fixed-size thumbnail when it is added, then lays the thumbnails out
 * row by row in one image, each below a strip that holds its label. Labels, notes and thumbnails
 * sit in parallel vectors, so one index means the same picture in all three, and both the image
 * and the text index work out the cell from it. The font is kept by reference and must outlive the
 * sheet.
 */
#include "app/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"

ContactSheet::ContactSheet(int thumb_width, int thumb_height, int columns, const engine::Font& font)
    : thumb_w_(thumb_width), thumb_h_(thumb_height), columns_(std::max(columns, 1)), font_(font) {}

void ContactSheet::Add(const std::string& label, const std::vector<uint8_t>& rgba, int width, int height,
                       const std::string& note) {
  // Each thumbnail pixel averages the block of source pixels it covers, so edges stay smooth.
  Thumb t;
  t.rgba.resize(static_cast<size_t>(thumb_w_) * thumb_h_ * 4);
  for (int y = 0; y < thumb_h_; ++y)
    for (int x = 0; x < thumb_w_; ++x) {
      // Integer division gives thumbnail column x the source columns from x0 up to but not
      // including x1: 1280 source pixels over 320 columns make x = 5 cover 20 to 23. When the
      // source is the smaller one, the max still leaves one column, which keeps n above zero.
      const int x0 = x * width / thumb_w_, x1 = std::max(x0 + 1, (x + 1) * width / thumb_w_);
      const int y0 = y * height / thumb_h_, y1 = std::max(y0 + 1, (y + 1) * height / thumb_h_);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += rgba[(static_cast<size_t>(sy) * width + sx) * 4 + c];
      const unsigned n = static_cast<unsigned>((x1 - x0) * (y1 - y0));
      for (int c = 0; c < 4; ++c) t.rgba[(static_cast<size_t>(y) * thumb_w_ + x) * 4 + c] = static_cast<uint8_t>(sum[c] / n);
    }
  labels_.push_back(label);
  notes_.push_back(note);
  thumbs_.push_back(std::move(t));
}

void ContactSheet::DrawLabel(std::vector<uint8_t>& sheet, int sheet_width, int x, int y, const std::string& text) const {
  // Glyphs are scaled from the font's baked atlas to the label's line and blended in white.
  const float scale = 15.0f / engine::Font::kBakeSize;
  const float baseline = static_cast<float>(y) + 4 + font_.ascent() * scale;
  float pen = static_cast<float>(x) + 4;
  const int sheet_height = static_cast<int>(sheet.size() / 4 / static_cast<size_t>(sheet_width));
  for (unsigned char ch : text) {
    const engine::Font::Glyph* g = font_.Find(ch);
    // A character without a glyph is skipped and takes no room, as the pen stays where it is.
    if (!g) continue;
    const int left = static_cast<int>(std::floor(pen + g->x0 * scale)), right = static_cast<int>(std::ceil(pen + g->x1 * scale));
    // Glyph heights run up from the baseline while rows run down, so y1 gives the top row.
    const int top = static_cast<int>(std::floor(baseline - g->y1 * scale)), bottom = static_cast<int>(std::ceil(baseline - g->y0 * scale));
    // The clip at x + thumb_w_ cuts a long label at the edge of its own cell instead of running
    // into the next.
    for (int py = std::max(top, 0); py < std::min(bottom, sheet_height); ++py)
      for (int px = std::max(left, 0); px < std::min(right, std::min(sheet_width, x + thumb_w_)); ++px) {
        const float u = (static_cast<float>(px) + 0.5f - (pen + g->x0 * scale)) / ((g->x1 - g->x0) * scale);
        const float v = (static_cast<float>(py) + 0.5f - (baseline - g->y1 * scale)) / ((g->y1 - g->y0) * scale);
        if (u < 0 || u > 1 || v < 0 || v > 1) continue;
        const int ax = std::clamp(static_cast<int>((g->u0 + (g->u1 - g->u0) * u) * font_.atlas_width()), 0, font_.atlas_width() - 1);
        const int ay = std::clamp(static_cast<int>((g->v0 + (g->v1 - g->v0) * v) * font_.atlas_height()), 0, font_.atlas_height() - 1);
        const float a = font_.atlas()[static_cast<size_t>(ay) * font_.atlas_width() + ax] / 255.0f;
        uint8_t* d = &sheet[(static_cast<size_t>(py) * sheet_width + px) * 4];
        // The atlas value is the weight of white: 51 gives a = 0.2, which lifts a background of 24
        // to 70. Alpha is left alone.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] + (255 - d[c]) * a);
      }
    pen += g->advance * scale;
  }
}

void ContactSheet::Write(const std::string& png_path, const std::string& index_path) const {
  // Rows round up, so 17 pictures in 8 columns need (17 + 7) / 8 = 3.
  const int cell_h = thumb_h_ + kLabelHeight, rows = (count() + columns_ - 1) / columns_;
  // With no pictures there is still one row, so the image has a height.
  const int w = columns_ * thumb_w_, h = std::max(rows, 1) * cell_h;
  std::vector<uint8_t> sheet(static_cast<size_t>(w) * h * 4, 0);
  for (size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  for (size_t i = 0; i < sheet.size(); i += 4) sheet[i] = sheet[i + 1] = sheet[i + 2] = 24;
  for (int i = 0; i < count(); ++i) {
    const int cx = (i % columns_) * thumb_w_, cy = (i / columns_) * cell_h;
    for (int y = 0; y < thumb_h_; ++y)
      std::copy_n(&thumbs_[i].rgba[static_cast<size_t>(y) * thumb_w_ * 4], thumb_w_ * 4,
                  &sheet[(static_cast<size_t>(cy + kLabelHeight + y) * w + cx) * 4]);
    DrawLabel(sheet, w, cx, cy, labels_[i]);
  }
  engine::WritePng(png_path, w, h, sheet);
  std::ofstream index(index_path);
  for (int i = 0; i < count(); ++i)
    index << "row " << i / columns_ + 1 << ", column " << i % columns_ + 1 << ": " << labels_[i]
          << (notes_[i].empty() ? "" : ", " + notes_[i]) << "\n";
  // A failed open makes the insertions above do nothing and leaves the stream failed, so one test
  // after the loop covers it.
  if (!index) throw std::runtime_error("cannot write the gallery index '" + index_path + "'");
}
