/*
 * Runs the boot sequence as a routine spread over frames. Start() leads through
 * OnAllDownloadSuccess() to LoadItemInfo(), which reads the catalogue in a nested routine, loads
 * the start-up module and then announces the end. The module load comes after the catalogue reads,
 * and each bulletin goes to the log before MsgSystem sends it.
 */
#include "boot/Loader.h"

#include "engine/core/Log.h"
#include "engine/core/Clock.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/ModuleSystem.h"
#include "runtime/MsgSystem.h"

namespace Kestrel {
namespace {
void Announce(const char* bulletin) {
  engine::Log::Info(std::string("boot: ") + bulletin + " (frame " + std::to_string(engine::Time::frame_count()) + ")");
  MsgSystem::instance->SendBulletinMsg(bulletin, Content({engine::Time::time()}));
}
}  // namespace

void Loader::Start() { OnAllDownloadSuccess(); }

void Loader::OnAllDownloadSuccess() {
  Announce(MsgString::on_download_finish);
  StartRoutine(LoadItemInfo());
}

void Loader::StartLoadModule() {
  engine::Log::Info("boot: load_modules (frame " + std::to_string(engine::Time::frame_count()) + ")");
  ModuleSystem::instance->LoadModule("load_modules");
}

engine::Routine Loader::LoadItemInfo() {
  Announce(MsgString::on_load_intem_info_start);
  co_await engine::WaitFrame();
  // Named, not a temporary in the co_await: GCC 12 would destroy the handle's shared record twice.
  const engine::RoutineHandle bundle_info = StartRoutine(ReadBundleInfoFromLocal());
  // Resumes once the nested routine has ended, its closing frame wait included.
  co_await bundle_info;
  StartLoadModule();
  co_await engine::WaitFrame();
  Announce(MsgString::on_load_intem_info_finish);
}

engine::Routine Loader::ReadBundleInfoFromLocal() {
  // Reads the whole list in one go without yielding; an empty list still costs the frame wait that
  // follows.
  for (size_t i = 0; i < local_info_paths.size(); ++i) BundleInfoSystem::instance->ReadBundleInfo(local_info_paths[i]);
  co_await engine::WaitFrame();
}

engine::ParentFieldsReflected Loader::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, local_info_paths);
  return parents;
}

}  // namespace Kestrel
