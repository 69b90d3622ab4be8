#include "engine/frame_loop/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/BitCast.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Files.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/SceneManager.h"
#include "engine/platform/HttpClient.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "engine/sdk_standins/AttributionSdk.h"
#include "engine/sdk_standins/SocialSdk.h"
#include "engine/tween/TweenManager.h"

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
  void Text(const std::string& s) {
    U64(s.size());
    Bytes(s.data(), s.size());
  }
};

void DigestTree(Fnv& f, const GameObject& g) {
  f.Text(g.name);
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

// A float as it prints and reads back to the same bits.
std::string Exact(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", v);
  return b;
}

void WriteTree(std::string& out, const std::string& parent, const GameObject& g) {
  const std::string path = parent.empty() ? g.name : parent + "/" + g.name;
  const Transform* t = g.transform();
  const Vector3 p = t->local_position(), s = t->local_scale();
  const Quaternion r = t->local_rotation();
  out += path + " active=" + std::to_string(g.active_self()) + std::to_string(g.active_in_hierarchy()) +
         " layer=" + std::to_string(g.layer()) + " p=" + Exact(p.x) + "," + Exact(p.y) + "," + Exact(p.z) + " r=" + Exact(r.x) +
         "," + Exact(r.y) + "," + Exact(r.z) + "," + Exact(r.w) + " s=" + Exact(s.x) + "," + Exact(s.y) + "," + Exact(s.z);
  for (const auto& c : g.components()) out += " " + std::string(c->TypeName()) + (c->enabled() ? "" : "(off)");
  out += "\n";
  for (const Transform* child : t->children()) WriteTree(out, path, *child->game_object());
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  paths_.persistent_data = ResolvePersistentFolder(options_.save_dir);
  paths_.application_data = options_.data_dir;
  if (options_.log_file != "-") {
    try {
      // The log in the persistent folder is a file of the game's own, never written through a link
      // planted there; a log named on the command line goes where it is told.
      if (options_.log_file.empty())
        Log::SetOpenFile(Files::OpenOwnForWriting(Files::Join(paths_.persistent_data, "dockrun.log"), false));
      else
        Log::SetFile(options_.log_file);
    } catch (const std::exception& e) {
      Log::Warning(e.what());
    }
  }
  try {
    BuildServices();
  } catch (...) {
    TearDown();
    throw;
  }
  g_engine = this;
}

void Engine::BuildServices() {
  services_ = std::make_unique<ServiceTable>();
  ServiceTable& s = *services_;
  ServiceTable::SetCurrent(&s);
  // The order is the contract written above the class: each service is built from earlier ones only.
  hooks_ = &s.Emplace<FrameHooks>();
  device_ = &s.Emplace<DeviceInfo>(DeviceInfo::Gather(paths_.persistent_data));
  settings_ = &s.Emplace<SettingsStore>(paths_.persistent_data);
  store_page_ = &s.Emplace<StorePage>();
  lifecycle_ = &s.Emplace<AppLifecycle>();
  random_ = &s.Emplace<Random>(options_.seed);
  clock_ = &s.Emplace<Clock>();
  clock_->stepped_frame_time = options_.frame_time;
  input_ = &s.Emplace<Input>();
  assets_ = &s.Emplace<AssetStore>(options_.data_dir);
  // Before the scene world: no physics component can be enabled while there is no physics world.
  physics_ = &s.Emplace<PhysicsWorld>(*hooks_, *assets_);
  s.Emplace<AdMediationSdk>(*hooks_, *clock_);
  s.Emplace<AttributionSdk>(*hooks_, *clock_, paths_);
  s.Emplace<SocialSdk>(*hooks_, *clock_, paths_);
  // Before the world too: sources stop their sound when the world's teardown disables them.
  audio_ = &s.Emplace<AudioOutput>(options_.use_devices, *clock_, options_.audio_mix_file);
  haptics_ = &s.Emplace<Haptics>(options_.use_devices);
  s.Emplace<HttpClient>(*hooks_);
  world_ = &s.Emplace<World>(s);
  // After the world: their routines and loads refer to components the world destroys after them.
  routines_ = &s.Emplace<RoutineScheduler>(*world_, *clock_);
  scenes_ = &s.Emplace<SceneManager>(*hooks_, *world_, *clock_, *assets_);
  tweens_ = &s.Emplace<TweenManager>(*hooks_, *clock_);
}

void Engine::TearDown() {
  // Services go last built first while they are still current, so teardown code that asks for
  // X::Current() finds the ones not yet gone.
  const bool current = services_ && ServiceTable::Current() == services_.get();
  services_.reset();
  if (current) ServiceTable::SetCurrent(nullptr);
  if (options_.log_file != "-") Log::SetFile("");
  if (g_engine == this) g_engine = nullptr;
}

Engine::~Engine() { TearDown(); }

Engine* Engine::Current() { return g_engine; }

void Engine::RunFrame(double raw_seconds) {
  const int fixed_steps = clock_->BeginFrame(raw_seconds);
  input_->BeginFrame();
  hooks_->Run(FramePhase::FrameStart);
  for (int i = 0; i < fixed_steps; ++i) {
    clock_->BeginFixedStep();
    world_->RunFixedUpdate();
    hooks_->Run(FramePhase::Simulation);
    clock_->EndFixedStep();
  }
  world_->RunUpdate();
  routines_->Tick();
  hooks_->Run(FramePhase::AfterRoutines);
  world_->RunLateUpdate();
  hooks_->Run(FramePhase::Render);
  world_->FlushDestroyed();
  hooks_->Run(FramePhase::EndOfFrame);
}

void Engine::SetFocus(bool focused) {
  if (!focused) input_->CancelPointers();
  lifecycle_->SetPaused(!focused);
}

void Engine::StepFrames(int n) {
  for (int i = 0; i < n; ++i) StepFrame();
}

void Engine::StepSeconds(double seconds) {
  const double end = clock_->unscaled_time() + seconds - 1e-9;
  while (clock_->unscaled_time() < end) StepFrame();
}

uint64_t Engine::StateDigest() const {
  Fnv f;
  f.U64(static_cast<uint64_t>(clock_->frame_count()));
  f.U64(BitCast<uint64_t>(clock_->time()));
  f.U64(random_->StateDigest());
  for (const auto& scene : world_->scenes()) {
    f.Text(scene->name);
    for (const GameObject* root : scene->roots()) DigestTree(f, *root);
  }
  return f.h;
}

std::string Engine::StateText() const {
  char head[96];
  std::snprintf(head, sizeof head, "frame %lld time %.17g random %016llx\n", static_cast<long long>(clock_->frame_count()),
                clock_->time(), static_cast<unsigned long long>(random_->StateDigest()));
  std::string out = head;
  for (const auto& scene : world_->scenes()) {
    out += "scene " + scene->name + "\n";
    for (const GameObject* root : scene->roots()) WriteTree(out, "", *root);
  }
  return out;
}

}  // namespace engine
