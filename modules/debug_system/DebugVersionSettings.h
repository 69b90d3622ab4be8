#pragma once
#include <string>

/// The debug panel's view of the platform's key/value settings: strings by key, kept in
/// "settings.json" (one JSON object) in the persistent folder, each change written atomically.
/// Other keys in the file are kept as they are.
class DebugVersionSettings {
 public:
  /// The settings of the current engine's persistent folder.
  static DebugVersionSettings ForCurrentEngine();
  explicit DebugVersionSettings(std::string folder);
  /// The string at key; "" when it is absent or not a string.
  std::string GetString(const std::string& key) const;
  /// Stores value at key and writes the file; throws std::runtime_error naming the file on failure.
  void SetString(const std::string& key, const std::string& value);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
