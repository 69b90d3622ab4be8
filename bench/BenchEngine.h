#pragma once
#include <functional>

#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

/// Options for an engine that a benchmark runs: quiet, no log file, a scratch save folder.
inline engine::EngineOptions BenchEngineOptions() {
  engine::Log::SetStderr(false);
  engine::EngineOptions options;
  options.save_dir = "/tmp/dockrun-bench";
  options.log_file = "-";
  return options;
}

/// The world BareBulletWorld builds bare, in engine's: the default layer table (every pair collides),
/// the ground (half size ground_half metres, top at y = 0) at index 0 and static_count - 1 unit boxes
/// at static_position(i) for i = 1..
inline void AddStaticBoxes(engine::Engine& engine, int static_count, float ground_half,
                           const std::function<engine::Vector3(int)>& static_position) {
  engine.physics().SetLayers(engine::PhysicsLayers());
  engine::World& world = engine.world();
  engine::GameObject* ground = world.CreateGameObject("ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->size = {2 * ground_half, 1, 2 * ground_half};
  for (int i = 1; i < static_count; ++i) {
    engine::GameObject* g = world.CreateGameObject("static");
    g->transform()->SetPosition(static_position(i));
    g->AddComponent<engine::BoxCollider>();
  }
}
