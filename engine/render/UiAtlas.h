#pragma once
#include <cstdint>
#include <vector>

namespace engine {

/// Places for the UI's images (sprites and glyph atlases) on square RGBA pages, so that a run of UI
/// quads with different images is one draw. Each image sits at a place aligned to kAlign texels with
/// kPad texels around it that hold what sampling the image alone would have read past its edges:
/// its opposite edge for a repeating image, its own edge for a clamped one. So bilinear filtering
/// at the image's edges and the first kMipLevels mip levels of the page see nothing of a neighbour.
/// Plain memory; the renderer uploads the blocks.
class UiAtlas {
 public:
  /// Side of a page, texels (the least texture size every GLES 3 device takes).
  static constexpr int kPageSize = 2048;
  static constexpr int kAlign = 16, kPad = 16;
  /// Mip levels below the full size that stay clean (2^kMipLevels == kAlign).
  static constexpr int kMipLevels = 4;

  /// Where an image's first texel lies: page, column and row (rows count up from v = 0).
  struct Place {
    int page = -1;
    int x = 0, y = 0;
  };

  /// A place for an image of width × height texels on the last page, or on a new one when it is
  /// full; page -1 for an image no page can hold.
  Place Allocate(int width, int height);
  /// Pages handed out so far.
  int pages() const { return static_cast<int>(shelves_.size()); }

  /// The block to put at (place.x - kPad, place.y - kPad): (width + 2 kPad) × (height + 2 kPad)
  /// RGBA texels, rows as the image's, the image in the middle and its padding around it.
  static std::vector<uint8_t> PaddedBlock(const uint8_t* rgba, int width, int height, bool repeat);

 private:
  struct Shelves {
    int y = 0, height = 0, x = 0;  // the open shelf: its row, its height, where its next place starts
  };
  std::vector<Shelves> shelves_;  // one a page
};

}  // namespace engine
