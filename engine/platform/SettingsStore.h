#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

/// The platform's key/value settings: 32-bit integers and strings by key, kept as one JSON object
/// in a file of the persistent folder. Every change is written at once, atomically, so the settings
/// survive a crash or a killed app. A file that does not parse is moved aside (".corrupt") with a
/// warning naming both files, and the store starts empty.
class SettingsStore {
 public:
  /// The current engine's SettingsStore, or null.
  static SettingsStore* Current();
  /// The settings kept in folder + "/" + kFileName; reads the file now.
  explicit SettingsStore(std::string folder);
  static constexpr const char* kFileName = "settings.json";

  /// The integer at key, or fallback when absent or held as a string.
  int GetInt(const std::string& key, int fallback = 0) const;
  /// The string at key, or fallback when absent or held as an integer.
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  /// Sets key to an integer and writes the file. Throws std::runtime_error naming the file when
  /// it cannot be written (the value stays set for this run).
  void SetInt(const std::string& key, int value);
  /// Sets key to a string and writes the file; as SetInt.
  void SetString(const std::string& key, const std::string& value);
  /// True when key holds a value of either kind.
  bool HasKey(const std::string& key) const;
  /// Removes key and writes the file.
  void DeleteKey(const std::string& key);
  /// The settings file's full path.
  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int, std::string>;
  void Load();
  void Write() const;
  std::string path_;
  std::map<std::string, Value> values_;
};

}  // namespace engine
