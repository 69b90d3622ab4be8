#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetStore;

class World;

/// What the last frame cost the GPU driver.
struct RenderStats {
  int draw_calls = 0;
  int shadow_draw_calls = 0;
  int instances = 0;
  int batches = 0;
  /// Draws of the UI pass (also counted in draw_calls).
  int ui_draw_calls = 0;
};

/// Draws the scene's graphics components with OpenGL 3.3 core or OpenGL ES 3 from the main camera:
/// a shadow map from the main light, then opaque meshes batched by mesh and material (one instanced
/// draw per batch), blended ones, lines, trails and particles in one draw, then the UI canvases on
/// top. Needs a current GL context for its whole life.
class Renderer {
 public:
  /// Material textures and sprites load by key through store.
  explicit Renderer(AssetStore& store);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Records every mesh renderer's pose at the end of a physics step, for interpolation.
  void RecordPhysicsPoses();
  /// Draws into the bound framebuffer of width × height pixels. alpha (0..1) is how far the frame
  /// is past the last physics step, in steps: poses left as that step made them are drawn blended
  /// from the step before.
  void Render(int width, int height, float alpha = 1.0f);
  /// Side of the square shadow map, pixels.
  void SetShadowMapSize(int size);
  const RenderStats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

/// Reads the bound framebuffer's pixels as RGBA rows from the top (as images are stored).
std::vector<uint8_t> ReadPixelsTopDown(int width, int height);
/// Writes RGBA rows from the top to a PNG file; throws std::runtime_error naming the file.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
