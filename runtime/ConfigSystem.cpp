/*
 * Keeps the asset keys of each configuration name in a list searched from the front, and reads
 * single settings by building the files registered as common_config.
 */
#include "runtime/ConfigSystem.h"

ConfigSystem* ConfigSystem::instance = nullptr;

void ConfigSystem::Awake() { instance = this; }
void ConfigSystem::OnDestroy() {
  // A newer component may have replaced this one in Awake; its pointer must then stay.
  if (instance == this) instance = nullptr;
}

void ConfigSystem::RegistConfigItem(const std::string& config_name, const std::string& config_file_path) {
  for (auto& [name, keys] : config_files)
    if (name == config_name) {
      keys.push_back(config_file_path);
      return;
    }
  config_files.emplace_back(config_name, std::vector<std::string>{config_file_path});
}

const std::vector<std::string>* ConfigSystem::FilesOf(const std::string& config_name) const {
  for (const auto& [name, keys] : config_files)
    if (name == config_name) return &keys;
  return nullptr;
}

std::string ConfigSystem::GetCommonConfig(const std::string& param_name, const std::string& default_string) const {
  // Every registered file is parsed before the first is searched, so a malformed later one raises
  // even when an earlier one holds the value.
  for (const auto& values : BuildConfig<std::map<std::string, std::string>>("common_config")) {
    auto it = values.find(param_name);
    if (it != values.end()) return it->second;
  }
  return default_string;
}
