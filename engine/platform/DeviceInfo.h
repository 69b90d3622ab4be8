#pragma once
#include <string>

namespace engine {

/// Where the game keeps its files.
struct AppPaths {
  /// The persistent data folder (save files, device id, log).
  std::string persistent_data;
  /// The application data folder: the data root the game is packed with.
  std::string application_data;
};

/// The persistent folder: save_dir when given, else $XDG_DATA_HOME/dockrun, else ~/.local/share/dockrun.
std::string ResolvePersistentFolder(const std::string& save_dir);

/// Device and app information.
struct DeviceInfo {
  std::string app_version;
  /// The app's identifier in the stores.
  std::string app_identifier = "com.dockrun.game";
  /// The running platform's name ("Linux", "Android", ...).
  std::string platform;
  /// Stable per install; made once from the system's entropy (never from the game's seeded random
  /// numbers) and kept in the persistent folder.
  std::string device_id;
  std::string device_model;
  /// Frames per second the game aims for.
  int target_frame_rate = 60;

  /// Gathers the information; the device id is read from, or first written to, persistent_folder.
  static DeviceInfo Gather(const std::string& persistent_folder);
  /// The current engine's information, or null.
  static const DeviceInfo* Current();
};

}  // namespace engine
