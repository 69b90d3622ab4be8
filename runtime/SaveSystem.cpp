/*
 * Keeps save records as enciphered text files in the Save folder under the engine's persistent
 * data path. Writing and reading share one process-wide key and throw while it is empty, so
 * SetArchiveKey has to succeed first. ReadText undoes SaveJson's steps in reverse order. It moves
 * a damaged record aside, but leaves one that cannot be read where it is and raises
 * SaveFileUnreadable.
 */
#include "runtime/SaveSystem.h"

#include <filesystem>
#include <stdexcept>

#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"
#include "runtime/StringUtility.h"
#include "engine/platform/Files.h"

namespace {
std::string& Key() {
  static std::string key;
  return key;
}
const std::string kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

void SaveSystem::SetArchiveKey(const std::string& key) {
  // Both checks run before the assignment, so a rejected key leaves the earlier one in force.
  if (key.size() != 8) throw std::invalid_argument("the archive key must be 8 characters, not " + std::to_string(key.size()));
  // Unsigned, because where plain char is signed a byte such as 0xC3 would compare as -61 and pass
  // the check.
  for (unsigned char c : key)
    if (c >= 0x80) throw std::invalid_argument("the archive key must be ASCII");
  Key() = key;
}

const std::string& SaveSystem::archive_key() { return Key(); }

std::string SaveSystem::SaveFolder() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) throw std::logic_error("save files need a running engine");
  return e->paths().persistent_data + "/Save/";
}

std::string SaveSystem::SavePath(const std::string& data_file) { return SaveFolder() + data_file; }

void SaveSystem::SaveJson(const std::string& data_file, const std::string& json) {
  if (Key().empty()) throw std::logic_error("no archive key set: save file '" + data_file + "' not written");
  engine::Files::CreateDirectories(SaveFolder());
  std::string text = json;
  StringUtility::ArchiveEncryption(text, Key());
  // The mark goes in front after enciphering and so stays plain in the file; ReadText has to strip
  // it before deciphering.
  engine::Files::WriteAtomic(SavePath(data_file), kByteOrderMark + text);
}

void SaveSystem::EnsureFile(const std::string& data_file, const std::function<std::string()>& default_json) {
  engine::Files::CreateDirectories(SaveFolder());
  const std::string path = SavePath(data_file);
  // Only a file that is surely absent is created; anything at the path, readable or not, is kept.
  std::error_code ec;
  // Looks at a link itself, not its target, so a dangling link counts as present and is not
  // replaced.
  const auto status = std::filesystem::symlink_status(path, ec);
  // A merely missing file may set ec too, so the error counts only when the type is not not_found.
  if (ec && status.type() != std::filesystem::file_type::not_found)
    throw SaveFileUnreadable("save file '" + path + "' cannot be looked at: " + ec.message());
  // default_json is called only here, so an existing record costs no default and needs no key.
  if (status.type() == std::filesystem::file_type::not_found) SaveJson(data_file, default_json());
}

std::string SaveSystem::ReadText(const std::string& data_file) {
  if (Key().empty()) throw std::logic_error("no archive key set: save file '" + data_file + "' not read");
  const std::string path = SavePath(data_file);
  std::string text;
  try {
    text = engine::Files::ReadAll(path, engine::Files::kOwnFile);
  } catch (const engine::Files::TooLarge& e) {
    // Far larger than any record: damage, kept aside like a record that does not decipher.
    MoveAside(data_file);
    throw std::runtime_error(std::string("save file damaged: ") + e.what());
  } catch (const std::runtime_error& e) {
    // A link, a FIFO, a device or a folder in the record's place is refused unread and left alone.
    throw SaveFileUnreadable(std::string("save file unreadable, left as it is: ") + e.what());
  }
  // A text without the mark, even one shorter than its three bytes, goes on to deciphering
  // unchanged.
  if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) text.erase(0, kByteOrderMark.size());
  try {
    StringUtility::ArchiveDecryption(text, Key());
    return text;
  } catch (const std::exception& e) {
    // Once moved, the path is free, and a later EnsureFile creates a default record there.
    MoveAside(data_file);
    throw std::runtime_error("save file '" + path + "' does not decipher: " + e.what());
  }
}

std::string SaveSystem::AsidePath(const std::string& data_file) {
  return engine::Files::AsidePath(SavePath(data_file));
}

void SaveSystem::MoveAside(const std::string& data_file) {
  const std::string path = SavePath(data_file);
  try {
    const std::string aside = engine::Files::MoveAside(path);
    engine::Log::Warning("damaged save file '" + path + "' kept as '" + aside + "'");
  } catch (const std::runtime_error& e) {
    // Logged and not rethrown, so ReadText still reports the damage itself to its caller.
    engine::Log::Error(std::string("could not move the damaged save file aside: ") + e.what());
  }
}
