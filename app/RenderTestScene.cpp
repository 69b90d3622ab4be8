#include "app/RenderTestScene.h"

#include "engine/camera/CameraAim.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraClasses.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsClasses.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"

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

void BuildRenderTestScene(World& world, int extra_parts) {
  RegisterGraphicsClasses();
  RegisterCameraClasses();
  Part(world, "Ground", "plane", {0, 0, 0}, {40, 1, 40}, {0.55f, 0.55f, 0.52f});
  GameObject* red = Part(world, "RedBox", "box", {0, 0.5f, 0}, Vector3::One(), {0.9f, 0.1f, 0.1f})->game_object();
  Part(world, "BlueBox", "box", {3, 0.5f, 0}, Vector3::One(), {0.1f, 0.2f, 0.9f});
  Part(world, "GreenBox", "box", {0, 0.5f, 8}, Vector3::One(), {0.1f, 0.8f, 0.2f});
  Part(world, "YellowBox", "box", {-3, 0.5f, 0}, Vector3::One(), {0.95f, 0.85f, 0.1f});

  const Color palette[] = {{0.8f, 0.3f, 0.2f}, {0.2f, 0.6f, 0.8f}, {0.9f, 0.9f, 0.9f}, {0.3f, 0.3f, 0.3f},
                           {0.9f, 0.6f, 0.1f}, {0.5f, 0.8f, 0.3f}};
  const char* meshes[] = {"box", "cylinder", "sphere", "wedge", "box"};
  for (int i = 0; i < extra_parts; ++i) {
    const float x = static_cast<float>(i % 20 - 10) * 2.0f, z = static_cast<float>(i / 20) * 2.0f + 12.0f;
    Part(world, "Part", meshes[i % 5], {x, 0.4f, z}, {0.8f, 0.8f, 0.8f}, palette[(i / 5) % 6]);
  }

  GameObject* sun = world.CreateGameObject("Sun");
  sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
  sun->AddComponent<Light>();

  GameObject* cam = world.CreateGameObject("Main Camera");
  cam->AddComponent<Camera>();
  cam->AddComponent<CameraBrain>();

  GameObject* rig = world.CreateGameObject("VirtualCamera");
  auto* follow = rig->AddComponent<CameraFollow>();
  follow->follow_offset = {0, 4.5f, -9};
  rig->AddComponent<CameraAim>();
  auto* vc = rig->AddComponent<VirtualCamera>();
  vc->follow = red->transform();
  vc->look_at = red->transform();
}
