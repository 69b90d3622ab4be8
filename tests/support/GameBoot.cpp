/*
 * Boots the whole game for a test and steps it to known points. The data folder is settled first,
 * then the engine is built on it, then the services and class registration, and only then can the
 * start-up scene load. Recording actions append to one shared list of sent messages, which
 * CountSent reads and StepUntilLevelSettled polls after each frame.
 */
#include "tests/support/GameBoot.h"

#include <filesystem>

#include "DockrunSDK/DockrunLoadCanvasSystem.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "runtime/APISystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"

namespace test {
namespace fs = std::filesystem;

DataOverlay::DataOverlay(const std::string& overlay, const std::string& in_place) {
  // A folder given in place wins even when an overlay is named too. On this path copy_ stays
  // empty, so there is no temporary folder to remove later.
  if (!in_place.empty() || overlay.empty()) {
    path_ = in_place.empty() ? GameDataDir() : in_place;
    return;
  }
  copy_.emplace();
  path_ = copy_->path();
  const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  fs::copy(GameDataDir(), path_, options);
  // Goes second so that the overlay's files replace the game's; without overwrite_existing the
  // first file present in both folders would make the copy throw.
  fs::copy(fs::path(TestDataDir()) / overlay, path_, options);
}

GameBoot::GameBoot(const std::string& overlay, uint64_t seed, const std::string& save_dir)
    : GameBoot(Options{overlay, seed, save_dir, false, false, {}, {}}) {}

GameBoot::GameBoot(const Options& options)
    : data_(options.overlay, options.data_dir), engine_(options.seed, data_.path(), options.save_dir, options.use_devices, options.audio_mix_file) {
  services_ = std::make_unique<GameServices>(*engine_);
  RegisterGameClasses();
  if (options.run_startup) StartAndRunStartup();
}

GameBoot::~GameBoot() = default;

void GameBoot::Start(const std::vector<std::string>& recorded) {
  StartScene(*engine_, *services_, "");
  std::vector<std::string> names = recorded;
  // Recorded whatever the caller asks for, because StepUntilLevelSettled counts it.
  names.push_back("set_truck_rig");
  for (const std::string& name : names) {
    // The action holds its own shared pointer, so the list lives as long as any action that writes
    // to it.
    auto sent = sent_;
    engine::Engine* e = &*engine_;
    MsgSystem::instance->RegistMsgAction(name, MsgAction::Of([sent, name, e](const ContentArray&) {
      sent->push_back({name, e->clock().frame_count()});
    }));
  }
}

void GameBoot::StartAndRunStartup(const std::vector<std::string>& recorded) {
  Start(recorded);
  engine_->StepFrames(11);
}

bool GameBoot::StepUntilCoverLifted(int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    const DockrunLoadCanvasSystem* cover = DockrunLoadCanvasSystem::instance;
    const engine::CanvasGroup* group = cover ? cover->canvas_group.Get() : nullptr;
    // A missing cover or group counts as lifted, and the test comes before the step, so an open
    // view costs no frame.
    if (!group || !group->blocks_raycasts) return true;
    engine_->StepFrame();
  }
  return false;
}

int GameBoot::CountSent(const std::string& name) const {
  int n = 0;
  for (const Sent& s : *sent_) n += s.name == name;
  return n;
}

bool GameBoot::StepUntilLevelSettled(int max_frames) {
  // Each call waits for one more settling than the call before: the second wants two records in
  // all, and if both are already there it returns after a single step.
  const int wanted = ++settled_seen_;
  for (int i = 0; i < max_frames; ++i) {
    engine_->StepFrame();
    if (CountSent("set_truck_rig") >= wanted) return true;
  }
  return false;
}

engine::GameObject* GameBoot::truck() {
  if (!APISystem::instance) return nullptr;
  return APISystem::instance->CallAPI("truck_system", "get_current_truck", nullptr).As<engine::GameObject>();
}

engine::Transform* GameBoot::TruckPoint(const std::string& name) {
  engine::GameObject* t = truck();
  CommonInfo* info = t ? t->GetComponent<CommonInfo>() : nullptr;
  return info ? info->GetPoint(name) : nullptr;
}

engine::Transform* GameBoot::ElementsPoint(const std::string& name) {
  if (!APISystem::instance) return nullptr;
  auto* elements = APISystem::instance->CallAPI("level_system", "get_current_elements", nullptr).As<engine::GameObject>();
  CommonInfo* info = elements ? elements->GetComponent<CommonInfo>() : nullptr;
  return info ? info->GetPoint(name) : nullptr;
}

}  // namespace test
