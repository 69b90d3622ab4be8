#include "engine/platform/SettingsStore.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/platform/Files.h"

namespace engine {

SettingsStore* SettingsStore::Current() { return ServiceTable::FindCurrent<SettingsStore>(); }
namespace {
// Only what the store itself writes is accepted: an object of strings and 32-bit integers.
std::map<std::string, std::variant<int, std::string>> Parse(const std::string& text, const std::string& path) {
  const nlohmann::json root = nlohmann::json::parse(text);  // throws on broken text
  if (!root.is_object()) throw std::runtime_error("settings file '" + path + "' is not a JSON object");
  std::map<std::string, std::variant<int, std::string>> out;
  for (const auto& [key, value] : root.items()) {
    if (value.is_string()) {
      out[key] = value.get<std::string>();
    } else if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
               value.get<int64_t>() <= std::numeric_limits<int>::max()) {
      out[key] = static_cast<int>(value.get<int64_t>());
    } else {
      // A decimal such as 2.0, a boolean, a null, a nested value or 3000000000 ends here. One such
      // key rejects the whole file, so the store never starts with half of its settings.
      throw std::runtime_error("settings file '" + path + "': key '" + key + "' is neither a string nor a 32-bit integer");
    }
  }
  return out;
}
}  // namespace

SettingsStore::SettingsStore(std::string folder) : path_(Files::Join(folder, kFileName)) { Load(); }

void SettingsStore::Load() {
  try {
    // A link, a FIFO or a folder in the file's place is none of the store's: the store starts
    // empty, as with no file, and a larger file than the store ever writes is set aside as damaged.
    const std::optional<std::string> text = Files::TryReadAll(path_, Files::kOwnFile);
    if (!text) return;
    values_ = Parse(*text, path_);
  } catch (const std::exception& e) {
    values_.clear();
    try {
      const std::string aside = Files::MoveAside(path_);
      Log::Warning("damaged settings file '" + path_ + "' kept as '" + aside + "', settings start empty (" + e.what() + ")");
    } catch (const std::runtime_error& moved) {
      Log::Error(std::string("damaged settings file, settings start empty: ") + moved.what());
    }
  }
}

void SettingsStore::Write() const {
  // Starting from an explicit object makes an empty map come out as {}; a default JSON value would
  // be written as null, which Parse rejects at the next start.
  nlohmann::json root = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value))
      root[key] = *i;
    else
      root[key] = std::get<std::string>(value);
  }
  // Replacement marks keep a key with broken UTF-8 from making the whole file unwritable.
  Files::WriteAtomic(path_, root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* i = std::get_if<int>(&it->second);
  return i ? *i : fallback;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* s = std::get_if<std::string>(&it->second);
  return s ? *s : fallback;
}

void SettingsStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  Write();
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  Write();
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::DeleteKey(const std::string& key) {
  // Deleting an absent key leaves the file untouched.
  if (values_.erase(key) != 0) Write();
}

}  // namespace engine
