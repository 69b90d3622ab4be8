#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Component.h"
#include "engine/json/Json.h"
#include "runtime/BundleInfoSystem.h"

/// The configuration store: for each configuration name the asset keys of the JSON files that hold
/// it, in registration order, built into typed records on request. Nothing is cached: every build
/// loads and parses the files again and hands out new records.
class ConfigSystem : public engine::Component {
 public:
  static ConfigSystem* instance;

  /// Configuration name -> asset keys, both in insertion order (a key registered twice is kept twice).
  std::vector<std::pair<std::string, std::vector<std::string>>> config_files;

  /// Appends the key to the name's list, creating the list on first use.
  void RegistConfigItem(const std::string& config_name, const std::string& config_file_path);

  /// One T per registered file of the name that loads, in registration order; empty when the name is
  /// not registered. A key naming no text asset is skipped; a file that is not valid JSON for T raises
  /// an error naming the file (and the records built so far are dropped with the call).
  template <class T>
  std::vector<T> BuildConfig(const std::string& config_name) const {
    std::vector<T> result;
    for (auto& [key, value] : BuildKeyedConfig<T>(config_name)) result.push_back(std::move(value));
    return result;
  }

  /// As BuildConfig, each T with the key of the file it came from, for messages about its records.
  template <class T>
  std::vector<std::pair<std::string, T>> BuildKeyedConfig(const std::string& config_name) const {
    std::vector<std::pair<std::string, T>> result;
    const std::vector<std::string>* keys = FilesOf(config_name);
    if (!keys) return result;
    for (const std::string& key : *keys) {
      engine::TextAsset* text = BundleInfoSystem::LoadKeyedText(key);
      if (!text) continue;
      result.emplace_back(text->key, engine::ParseJson<T>(text->text, text->key));
    }
    return result;
  }

  /// One T parsed from the text asset under file_path; raises an error naming the key when there is
  /// no such asset or its text is not valid JSON for T.
  template <class T>
  static T BuildConfigFromFile(const std::string& file_path) {
    engine::TextAsset* text = BundleInfoSystem::LoadKeyedText(file_path);
    if (!text) throw std::runtime_error("configuration file '" + file_path + "' not found");
    return engine::ParseJson<T>(text->text, text->key);
  }

  /// The value of param_name in the first "common_config" file that has it, else default_string.
  std::string GetCommonConfig(const std::string& param_name, const std::string& default_string) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  const std::vector<std::string>* FilesOf(const std::string& config_name) const;
};
