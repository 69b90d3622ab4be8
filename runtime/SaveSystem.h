#pragma once
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/json/Json.h"

/// A save file that is there but could not be read (permissions, a read error, or a folder, a link,
/// a FIFO or a device in its place): nothing was moved or written, so the caller must not write
/// over it either.
class SaveFileUnreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

  /// Writes the record, replacing the file. A record that cannot be written as JSON (text that is
  /// not UTF-8) raises std::invalid_argument naming the file and field, and the file stays as it was.
  template <class T>
  static void SaveFile(const std::string& data_file, T& save_data) {
    SaveJson(data_file, RecordJson(data_file, save_data));
  }
  /// The record's compact JSON as SaveFile writes it, raising as SaveFile does.
  template <class T>
  static std::string RecordJson(const std::string& data_file, T& record) {
    try {
      return engine::WriteJson(record);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("save file '" + SavePath(data_file) + "' not written: " + e.what());
    }
  }
  /// Writes a record's JSON (from RecordJson), replacing the file.
  static void SaveJson(const std::string& data_file, const std::string& json);

  /// Reads the record; a missing file is first written from default_data. A file that was read but
  /// does not decipher or parse, or is larger than any record, is moved aside (MoveAside) and the
  /// error raised, so the caller can
  /// fall back without losing the evidence; one that cannot be read at all raises
  /// SaveFileUnreadable and is left where it is.
  template <class T>
  static T ReadFile(const std::string& data_file, T& default_data) {
    EnsureFile(data_file, [&] { return RecordJson(data_file, default_data); });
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
  /// Where a damaged file is kept: data_file + ".corrupt", or ".corrupt.1", ".corrupt.2" ... when
  /// earlier ones are there, so no damaged file replaces another.
  static std::string AsidePath(const std::string& data_file);

 private:
  static void EnsureFile(const std::string& data_file, const std::function<std::string()>& default_json);
  static std::string ReadText(const std::string& data_file);
  static void MoveAside(const std::string& data_file);
};
