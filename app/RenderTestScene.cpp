/*
 * Loads the renderer's test scene from its file into the world's active scene, then adds an
 * optional grid of primitives to make the frame heavier. It registers the classes it needs itself,
 * so it also works where the full game has not been set up.
 */
#include "app/RenderTestScene.h"

#include <memory>

#include "engine/assets/AssetStore.h"
#include "engine/camera/CameraClasses.h"
#include "engine/core/World.h"
#include "engine/graphics/GraphicsClasses.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Template.h"

using namespace engine;

namespace {
MeshRenderer* Part(World& world, const char* name, const char* mesh, Vector3 pos, Vector3 scale, Color color) {
  GameObject* g = world.CreateGameObject(name);
  g->transform()->SetPosition(pos);
  g->transform()->SetLocalScale(scale);
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material().color = color;
  return r;
}
}  // namespace

void BuildRenderTestScene(World& world, const std::string& data_dir, int extra_parts) {
  RegisterGraphicsClasses();
  RegisterCameraClasses();
  // The scene itself is data; a store of our own serves callers (tests, benches) that have none.
  std::unique_ptr<AssetStore> own;
  // A store already in use is shared; otherwise a private one lasts until this function returns.
  AssetStore* store = AssetStore::Current();
  if (!store) {
    own = std::make_unique<AssetStore>(data_dir);
    store = own.get();
  }
  RegisterSceneKinds(*store);
  BuildScene(*store->Load<SceneAsset>(kRenderTestScene), *world.active_scene());

  // Filler for measuring larger scenes.
  const Color palette[] = {{0.8f, 0.3f, 0.2f}, {0.2f, 0.6f, 0.8f}, {0.9f, 0.9f, 0.9f}, {0.3f, 0.3f, 0.3f},
                           {0.9f, 0.6f, 0.1f}, {0.5f, 0.8f, 0.3f}};
  const char* meshes[] = {"box", "cylinder", "sphere", "wedge", "box"};
  // Rows hold 20 parts, 2 units apart: i = 0 is at x -20, z 12, and i = 20 starts the next row at
  // z 14. The mesh changes with each part and the colour after five, so i = 7 is a sphere in the
  // second colour.
  for (int i = 0; i < extra_parts; ++i) {
    const float x = static_cast<float>(i % 20 - 10) * 2.0f, z = static_cast<float>(i / 20) * 2.0f + 12.0f;
    Part(world, "Part", meshes[i % 5], {x, 0.4f, z}, {0.8f, 0.8f, 0.8f}, palette[(i / 5) % 6]);
  }
}
