/*
 * Turns load and unload requests into jobs in jobs_, which a frame hook advances by at most one
 * stage a frame. A load first fetches the SceneAsset from the store and in a later frame builds
 * its objects; an unload waits until its handles to the scene's roots turn empty. Stage 99 marks a
 * finished job, erased at the end of the pass. LoadScene bypasses the jobs but shares Build, so
 * both ways clean up alike on bad data.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Template.h"
#include "engine/core/Clock.h"

namespace engine {
std::string SceneNameOfKey(const std::string& key) { return std::filesystem::path(key).stem().string(); }

SceneManager::SceneManager(FrameHooks& hooks, World& world, const Clock& clock, AssetStore& store)
    : world_(world), clock_(clock), store_(store) {
  RegisterSceneKinds(store_);
  hook_ = hooks.Add(FramePhase::AfterRoutines, HookOrder::kSceneLoads, [this] { Tick(); });
}

SceneManager::~SceneManager() = default;

SceneManager* SceneManager::Current() { return ServiceTable::FindCurrent<SceneManager>(); }

std::shared_ptr<SceneManager::Operation> SceneManager::LoadSceneAsync(const std::string& key,
                                                                      std::function<void(Scene*)> on_done) {
  auto op = std::make_shared<Operation>();
  op->key = key;
  op->on_done = std::move(on_done);
  Job job;
  job.kind = Job::Kind::Load;
  job.op = op;
  // Counts the request's own frame as used, so a Tick later in that frame leaves the job alone.
  job.last_frame = clock_.frame_count();
  jobs_.push_back(std::move(job));
  return op;
}

Scene* SceneManager::LoadScene(const std::string& key) { return Build(*store_.Load<SceneAsset>(key)); }

Scene* SceneManager::Build(const SceneAsset& asset) {
  World& world = world_;
  Scene* scene = world.CreateScene(SceneNameOfKey(asset.key), asset.key);
  scene->is_loaded = false;
  try {
    BuildScene(world, asset, *scene);
  } catch (...) {
    // BuildScene has already destroyed the objects it made; the scene itself goes too before the
    // error travels on.
    world.UnloadScene(scene);
    throw;
  }
  scene->is_loaded = true;
  return scene;
}

void SceneManager::UnloadSceneAsync(Scene* scene, std::function<void()> on_done) {
  if (!scene) return;
  Job job;
  // Taken before UnloadScene, while the scene still lists its roots. A scene without roots leaves
  // the list empty, so its callback runs at the next frame's Tick.
  for (GameObject* root : scene->roots()) job.unloading.emplace_back(root);
  world_.UnloadScene(scene);
  job.kind = Job::Kind::Unload;
  job.last_frame = clock_.frame_count();
  job.unload_done = std::move(on_done);
  jobs_.push_back(std::move(job));
}

void SceneManager::Tick() {
  // One stage per job per frame; jobs added by a callback start in a later frame.
  const long long frame = clock_.frame_count();
  const size_t n = jobs_.size();
  for (size_t i = 0; i < n; ++i) {
    Job& job = jobs_[i];
    if (frame <= job.last_frame) continue;
    job.last_frame = frame;
    if (job.kind == Job::Kind::Unload) {
      if (std::any_of(job.unloading.begin(), job.unloading.end(), [](const auto& h) { return bool(h); })) continue;
      job.stage = 99;
      // Moved out first: the callback may add jobs, which moves the list.
      if (auto done = std::move(job.unload_done)) done();
      continue;
    }
    if (job.stage == 0) {
      job.stage = 1;
      try {
        job.asset = store_.Load<SceneAsset>(job.op->key);
      } catch (const std::exception& e) {
        Log::Error(std::string("scene load failed: ") + e.what());
        job.stage = 99;
        job.op->done = true;
        if (job.op->on_done) job.op->on_done(nullptr);
      }
      continue;
    }
    if (job.stage == 1) {
      // Set before building, so a failed build ends the job too; scene then stays null and the
      // callback gets null.
      job.stage = 99;
      try {
        job.op->scene = Build(*job.asset);
      } catch (const std::exception& e) {
        Log::Error(std::string("scene load failed: ") + e.what());
      }
      job.op->done = true;
      if (job.op->on_done) job.op->on_done(job.op->scene);
    }
  }
  // Erasing waits until the loop is over, because the loop walks the list by index.
  jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.stage == 99; }), jobs_.end());
}

}  // namespace engine
