// The settings file as the settings store reads it at start-up. Whatever it starts from, what it
// then writes must read back whole: a store that wrote a file it cannot read would lose every
// setting at the next start.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/frame_loop/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = fuzz::FuzzEngine::Bare().engine().paths().persistent_data + "/settings_fuzz";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/" + engine::SettingsStore::kFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    engine::SettingsStore store(folder);
    store.SetInt("fuzz_probe", 7);
  }
  const size_t files_before = std::distance(std::filesystem::directory_iterator(folder), {});
  engine::SettingsStore again(folder);
  if (again.GetInt("fuzz_probe") != 7) __builtin_trap();
  // Reading its own file must set nothing aside.
  if (static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {})) != files_before) __builtin_trap();
  return 0;
}
