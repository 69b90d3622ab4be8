#include "tests/support/GameBoot.h"

#include <filesystem>

#include "engine/core/World.h"
#include "runtime/APISystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"

namespace test {
namespace fs = std::filesystem;

DataOverlay::DataOverlay(const std::string& overlay) {
  fs::copy(GameDataDir(), dir_.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (!overlay.empty())
    fs::copy(fs::path(TestDataDir()) / overlay, dir_.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

GameBoot::GameBoot(const std::string& overlay, uint64_t seed, const std::string& save_dir)
    : data_(overlay), engine_(seed, data_.path(), save_dir) {
  services_ = std::make_unique<GameServices>(*engine_);
  RegisterGameClasses();
}

GameBoot::~GameBoot() = default;

void GameBoot::Start(const std::vector<std::string>& recorded) {
  StartScene(*engine_, *services_, "");
  std::vector<std::string> names = recorded;
  names.push_back("set_truck_rig");
  for (const std::string& name : names) {
    auto sent = sent_;
    engine::Engine* e = &*engine_;
    MsgSystem::instance->RegistMsgAction(name, MsgAction::Of([sent, name, e](const ContentArray&) {
      sent->push_back({name, e->clock().frame_count()});
    }));
  }
}

int GameBoot::CountSent(const std::string& name) const {
  int n = 0;
  for (const Sent& s : *sent_) n += s.name == name;
  return n;
}

bool GameBoot::StepUntilLevelSettled(int max_frames) {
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
