/*
 * Chooses the folder for the game's data and fills a DeviceInfo with the platform, model and a
 * per-install id. Gather reads the id from a file in the folder it is given; when that yields no
 * well-formed id, it makes a new one and writes it back for the next run to find. A failed write
 * is only logged, so that id lasts no longer than the returned object.
 */
#include "engine/platform/DeviceInfo.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <cstdlib>
#include <optional>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/platform/Files.h"

#ifndef DOCKRUN_VERSION
#define DOCKRUN_VERSION "0.0.0"
#endif

namespace engine {
namespace {

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string NewDeviceId() {
  std::random_device entropy;
  static const char* hex = "0123456789abcdef";
  std::string id;
  // Each draw keeps its low 4 bits as one digit, so 32 draws make a 128-bit id. The digits are
  // lowercase because IsDeviceId refuses uppercase.
  for (int i = 0; i < 32; ++i) id += hex[entropy() & 15u];
  return id;
}

bool IsDeviceId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
// The id kept in the file, or "" when there is none to trust (anything that is not an id is
// replaced by a new one).
std::string StoredDeviceId(const std::string& id_file) {
  try {
    const std::optional<std::string> stored = Files::TryReadAll(id_file, Files::kOwnFile);
    return stored && IsDeviceId(Trim(*stored)) ? Trim(*stored) : "";
  } catch (const Files::TooLarge&) {
    // TryReadAll returns nothing for an unreadable file but throws for an oversized one; catching
    // that here lets Gather replace the id either way.
    return "";
  }
}
}  // namespace

std::string ResolvePersistentFolder(const std::string& save_dir) {
  if (!save_dir.empty()) return save_dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return Files::Join(xdg, "dockrun");
  if (const char* home = std::getenv("HOME"); home && *home) return Files::Join(home, ".local/share/dockrun");
  // Relative, so it depends on the working directory; reached only when both variables are unset
  // or empty.
  return "dockrun-data";
}

DeviceInfo DeviceInfo::Gather(const std::string& persistent_folder) {
  DeviceInfo info;
  info.app_version = DOCKRUN_VERSION;
#if defined(__EMSCRIPTEN__)
  info.platform = "Web";
#elif defined(__ANDROID__)
  info.platform = "Android";
#elif defined(__linux__)
  info.platform = "Linux";
#elif defined(_WIN32)
  info.platform = "Windows";
#else
  info.platform = "OSX";
#endif
#ifdef __EMSCRIPTEN__
  // The browser names itself and the device it runs on.
  char* agent = emscripten_run_script_string("navigator.userAgent");
  info.device_model = agent && *agent ? agent : "Web browser";
#else
  info.device_model = "Linux PC";
  if (auto product = Files::TryReadAll("/sys/devices/virtual/dmi/id/product_name")) {
    const std::string model = Trim(*product);
    // A missing or blank product name leaves the default above in place.
    if (!model.empty()) info.device_model = model;
  }
#endif
  const std::string id_file = Files::Join(persistent_folder, "device_id");
  if (const std::string stored = StoredDeviceId(id_file); !stored.empty()) {
    info.device_id = stored;
  } else {
    info.device_id = NewDeviceId();
    try {
      // The newline is trimmed off again when the id is read back.
      Files::WriteAtomic(id_file, info.device_id + "\n");
    } catch (const std::exception& e) {
      Log::Warning(std::string("device id not kept: ") + e.what());
    }
  }
  return info;
}

const DeviceInfo* DeviceInfo::Current() { return ServiceTable::FindCurrent<DeviceInfo>(); }

}  // namespace engine
