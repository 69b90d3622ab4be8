#pragma once
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioOutput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"

namespace engine {
class Engine;
}

/// The engine's services the game starts from (assets by key from the data folder, the scene
/// manager, the tweens, the physics world, sound and haptics), with the game's asset kinds
/// registered on the store.
struct GameServices {
  explicit GameServices(engine::Engine& engine);
  engine::AssetStore& store;
  engine::SceneManager& scenes;
  engine::TweenManager& tweens;
  engine::PhysicsWorld& physics;
  engine::AudioOutput& audio;
  engine::Haptics& haptics;
};

/// Registers every class that templates, scenes and the catalogue may name.
void RegisterGameClasses();

/// The start-up scene the game boots from.
inline constexpr const char* kStartupScene = "scenes/startup.json";

/// Starts what the command line asked for: the start-up scene when scene is empty, the renderer's
/// test scene for "render_test", the UI test scene for "ui_test", or any scene file by key. Throws naming the file when it cannot be loaded.
void StartScene(engine::Engine& engine, GameServices& services, const std::string& scene);
