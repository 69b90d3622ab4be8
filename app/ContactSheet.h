#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Font;
}

/// Small labelled thumbnails of many pictures in one image, in the order they were added, with the
/// same order written as a text index.
class ContactSheet {
 public:
  /// Thumbnails of thumb_width × thumb_height pixels, columns across; labels drawn with font.
  ContactSheet(int thumb_width, int thumb_height, int columns, const engine::Font& font);
  /// Adds a picture (RGBA rows from the top, width × height pixels) under a label, with a note for
  /// its line of the index only ("draw calls 27").
  void Add(const std::string& label, const std::vector<uint8_t>& rgba, int width, int height,
           const std::string& note = "");
  /// Writes the sheet as a PNG and the index (one "cell: label" line each, ", note" after it when
  /// there is one); throws naming a file it cannot write.
  void Write(const std::string& png_path, const std::string& index_path) const;
  int count() const { return static_cast<int>(labels_.size()); }

 private:
  struct Thumb {
    std::vector<uint8_t> rgba;
  };
  void DrawLabel(std::vector<uint8_t>& sheet, int sheet_width, int x, int y, const std::string& text) const;
  int thumb_w_, thumb_h_, columns_;
  static constexpr int kLabelHeight = 22;
  const engine::Font& font_;
  std::vector<std::string> labels_, notes_;
  std::vector<Thumb> thumbs_;
};
