// A save file as the game reads it at start-up: byte-order mark, Base64, DES-CBC, then the record's
// JSON. Random bytes rarely decipher, so one input in two is taken as the record's plain JSON and
// enciphered first: the fuzzer then reaches the JSON layer through the same reading path.
#include <cstdint>
#include <filesystem>
#include <string>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/platform/Files.h"
#include "runtime/SaveSystem.h"
#include "runtime/StringUtility.h"
#include "tests/fuzz/FuzzEngine.h"

namespace {
const std::string kKey = "KvRd7395";  // the shipped installation's key, so real save files are seeds

template <class T>
void ReadRecord(const std::string& file_text, const char* file) {
  engine::Files::CreateDirectories(SaveSystem::SaveFolder());
  engine::Files::WriteAtomic(SaveSystem::SavePath(file), file_text);
  T defaults;
  try {
    T record = SaveSystem::ReadFile(file, defaults);
    // What was read must also be written back: a record the game cannot save again would be lost.
    SaveSystem::SaveFile(file, record);
    T again = SaveSystem::ReadFile(file, defaults);
    if (engine::WriteJson(again) != engine::WriteJson(record)) __builtin_trap();
  } catch (const std::runtime_error&) {
  } catch (const std::invalid_argument&) {
    // text that is not UTF-8 is refused when saving, and named
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzEngine& fuzz_engine = fuzz::FuzzEngine::Bare();
  (void)fuzz_engine;
  static const bool keyed = (SaveSystem::SetArchiveKey(kKey), true);
  (void)keyed;
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) StringUtility::ArchiveEncryption(text, kKey);
  if (data[0] & 2) text = "\xEF\xBB\xBF" + text;
  ReadRecord<DockrunSaveSystem::DockrunGameData>(text, DockrunSaveSystem::kGameDataFile);
  ReadRecord<DockrunSaveSystem::DockrunUpdate>(text, DockrunSaveSystem::kUpdateFile);
  // Damaged files are moved aside under new names; clear them so every input starts alike.
  std::filesystem::remove_all(SaveSystem::SaveFolder());
  return 0;
}
