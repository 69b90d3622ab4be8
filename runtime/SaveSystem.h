#pragma once
#include <functional>
#include <string>

#include "engine/json/Json.h"

/// Whole records kept as files in the persistent data folder + "/Save/": the UTF-8 byte-order mark,
/// then Base64 of DES-CBC-PKCS7 of the record's compact JSON, with key and IV both the archive key.
/// Writes go through a temporary file and a rename, so a crash leaves the old or the new record.
class SaveSystem {
 public:
  /// The 8-character archive key every save file is written and read with (a setting of the
  /// installation: the start-up scene gives it). Throws std::invalid_argument for a key that is not
  /// 8 ASCII characters.
  static void SetArchiveKey(const std::string& key);
  static const std::string& archive_key();

  /// The folder save files live in (persistent data folder + "/Save/").
  static std::string SaveFolder();

  /// Writes the record, replacing the file.
  template <class T>
  static void SaveFile(const std::string& data_file, T& save_data) {
    WriteText(data_file, engine::WriteJson(save_data));
  }

  /// Reads the record; a missing file is first written from default_data. A file that cannot be
  /// read, deciphered or parsed is moved aside (kept as data_file + ".corrupt") and the error raised,
  /// so the caller can fall back without losing the evidence.
  template <class T>
  static T ReadFile(const std::string& data_file, T& default_data) {
    EnsureFile(data_file, [&] { return engine::WriteJson(default_data); });
    const std::string json = ReadText(data_file);
    try {
      return engine::ParseJson<T>(json, SavePath(data_file));
    } catch (...) {
      MoveAside(data_file);
      throw;
    }
  }

  /// The full path of a save file.
  static std::string SavePath(const std::string& data_file);

 private:
  static void WriteText(const std::string& data_file, const std::string& json);
  static void EnsureFile(const std::string& data_file, const std::function<std::string()>& default_json);
  static std::string ReadText(const std::string& data_file);
  static void MoveAside(const std::string& data_file);
};
