/*
 * Owns the world, the routine scheduler and the clock, and drives them through a fixed order of
 * phases each frame, with hooks letting services run between those phases. The constructor also
 * publishes the engine, its random source and its device info as process-wide current objects,
 * which the destructor withdraws. StateDigest() condenses the clock, the random state and the
 * scene trees into one number, so two runs can be compared.
 */
#include "engine/app/Engine.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Float(float f) { Bytes(&f, sizeof f); }
  void U64(uint64_t v) { Bytes(&v, sizeof v); }
  // The length goes in first so that neighbouring strings can't run together: "ab" then "c" hashes
  // differently from "a" then "bc".
  void Text(const std::string& s) {
    U64(s.size());
    Bytes(s.data(), s.size());
  }
};

void DigestTree(Fnv& f, const GameObject& g) {
  f.Text(g.name);
  // Packs both flags and the layer into one value: an object on layer 5 with both flags set gives
  // 1 + 2 + 20 = 23.
  f.U64(g.active_self() | (g.active_in_hierarchy() << 1) | (static_cast<uint64_t>(g.layer()) << 2));
  const Transform* t = g.transform();
  const Vector3 p = t->local_position(), s = t->local_scale();
  const Quaternion r = t->local_rotation();
  for (float v : {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z}) f.Float(v);
  f.U64(g.components().size());
  for (const auto& c : g.components()) {
    f.Text(std::string(c->TypeName()));
    f.U64(c->enabled());
  }
  for (const Transform* child : t->children()) DigestTree(f, *child->game_object());
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
  paths_.persistent_data = ResolvePersistentFolder(options_.save_dir);
  paths_.application_data = options_.data_dir;
  // "-" leaves the log file setting alone, and an empty name means dockrun.log in the persistent
  // folder, which is why that folder is resolved first. A file that can't be opened costs a
  // warning, not the start.
  if (options_.log_file != "-") {
    const std::string log = options_.log_file.empty() ? Files::Join(paths_.persistent_data, "dockrun.log") : options_.log_file;
    try {
      Log::SetFile(log);
    } catch (const std::exception& e) {
      Log::Warning(e.what());
    }
  }
  device_ = DeviceInfo::Gather(paths_.persistent_data);
  DeviceInfo::SetCurrent(&device_);
  Random::SetCurrent(&random_);
  clock_.stepped_frame_time = options_.frame_time;
  world_ = std::make_unique<World>();
  routines_ = std::make_unique<RoutineScheduler>(*world_);
  g_engine = this;
}

Engine::~Engine() {
  // Routines first: their frames may refer to components the world is about to destroy.
  routines_.reset();
  world_.reset();
  // Each global is cleared only while it still points at this engine's object, so one set since by
  // another engine stays in place.
  if (Random::Current() == &random_) Random::SetCurrent(nullptr);
  if (DeviceInfo::Current() == &device_) DeviceInfo::SetCurrent(nullptr);
  if (options_.log_file != "-") Log::SetFile("");
  if (g_engine == this) g_engine = nullptr;
}

Engine* Engine::Current() { return g_engine; }

int Engine::AddHook(FramePhase phase, Hook hook) {
  const int id = next_hook_id_++;
  hooks_.push_back({id, phase, std::make_shared<const Hook>(std::move(hook))});
  return id;
}

void Engine::RemoveHook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const HookEntry& h) { return h.id == id; }),
               hooks_.end());
}

void Engine::RunHooks(FramePhase phase) {
  // Goes by index because a hook that calls AddHook() may reallocate the vector. The size is read
  // again each time, so a hook added for the phase now running still runs in this pass.
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase) continue;
    const std::shared_ptr<const Hook> hook = hooks_[i].hook;  // a hook may add or remove hooks
    try {
      (*hook)();
    } catch (const std::exception& e) {
      Log::Error(std::string("engine service step raised: ") + e.what());
    }
  }
}

// The clock decides how many fixed steps a frame holds: with 2, fixed update and the Simulation
// hooks run twice, but Update still runs once. EndOfFrame hooks come after the flush of destroyed
// objects.
void Engine::RunFrame(double raw_seconds) {
  const int fixed_steps = clock_.BeginFrame(raw_seconds);
  input_.BeginFrame();
  for (int i = 0; i < fixed_steps; ++i) {
    clock_.BeginFixedStep();
    world_->RunFixedUpdate();
    RunHooks(FramePhase::Simulation);
    clock_.EndFixedStep();
  }
  world_->RunUpdate();
  routines_->Tick();
  RunHooks(FramePhase::AfterRoutines);
  world_->RunLateUpdate();
  RunHooks(FramePhase::Render);
  world_->FlushDestroyed();
  RunHooks(FramePhase::EndOfFrame);
}

void Engine::StepFrames(int n) {
  for (int i = 0; i < n; ++i) StepFrame();
}

void Engine::StepSeconds(double seconds) {
  // The small tolerance absorbs rounding in the summed frame times: ten double additions of 0.1
  // give just under 1.0, which would otherwise cost an eleventh frame. Zero or negative seconds
  // step no frame.
  const double end = clock_.unscaled_time() + seconds - 1e-9;
  while (clock_.unscaled_time() < end) StepFrame();
}

uint64_t Engine::StateDigest() const {
  Fnv f;
  f.U64(static_cast<uint64_t>(clock_.frame_count()));
  f.U64(std::bit_cast<uint64_t>(clock_.time()));
  f.U64(random_.StateDigest());
  for (const auto& scene : world_->scenes()) {
    f.Text(scene->name);
    for (const GameObject* root : scene->roots()) DigestTree(f, *root);
  }
  return f.h;
}

}  // namespace engine
