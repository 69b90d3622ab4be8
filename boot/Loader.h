#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Kestrel {

/// The boot loader in the start-up scene: announces the boot, reads the catalogue files, then loads
/// the start-up module "load_modules", one step per frame.
class Loader : public engine::Component {
 public:
  /// Asset keys of the catalogue files, in reading order.
  std::vector<std::string> local_info_paths;

  /// Sends "on_download_finish" and starts the catalogue routine.
  void OnAllDownloadSuccess();
  /// Loads the module "load_modules".
  void StartLoadModule();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Start() override;

 private:
  engine::Routine LoadItemInfo();
  engine::Routine ReadBundleInfoFromLocal();
};

}  // namespace Kestrel
