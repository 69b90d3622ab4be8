/*
 * Reads and writes string settings through one JSON file. Nothing is cached: both reading and
 * writing parse the file afresh, so two instances on the same folder see each other's finished
 * writes. A write loads the whole object, changes one key and stores the whole object again.
 */
#include "modules/debug_system/DebugVersionSettings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {
nlohmann::json ReadObject(const std::string& path) {
  const auto text = engine::Files::TryReadAll(path);
  if (!text) return nlohmann::json::object();
  // The false argument turns parse exceptions off, so broken text comes back as a discarded value
  // for the check below.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Warning("settings file '" + path + "' is not a JSON object; read as empty");
    return nlohmann::json::object();
  }
  return j;
}
}  // namespace

DebugVersionSettings DebugVersionSettings::ForCurrentEngine() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) throw std::logic_error("debug_system: no engine for the settings store");
  return DebugVersionSettings(e->paths().persistent_data);
}

DebugVersionSettings::DebugVersionSettings(std::string folder) : path_(engine::Files::Join(folder, "settings.json")) {}

std::string DebugVersionSettings::GetString(const std::string& key) const {
  const nlohmann::json j = ReadObject(path_);
  const auto it = j.find(key);
  // The type is tested before get, which would throw on a number or another non-string value.
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void DebugVersionSettings::SetString(const std::string& key, const std::string& value) {
  nlohmann::json j = ReadObject(path_);
  j[key] = value;
  engine::Files::WriteAtomic(path_, j.dump());
}
