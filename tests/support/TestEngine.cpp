#include "tests/support/TestEngine.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Log.h"

namespace test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dockrun-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

namespace {
// The environment overrides the source tree's folder, so a test binary also runs on its own (from the
// build folder, with --gtest_filter) and not only under CTest.
std::string DataFolder(const char* variable, const char* built_in) {
  const char* set = std::getenv(variable);
  const std::string folder = set && *set ? set : built_in;
  // Without its data every test would fail far from the cause, some by dereferencing what they did
  // not find; say what is missing instead.
  if (!std::filesystem::is_directory(folder))
    throw std::runtime_error("data folder '" + folder + "' not found (" +
                             (set && *set ? std::string("from ") + variable : std::string("built in; set ") + variable) +
                             ")");
  return folder;
}
}  // namespace

std::string GameDataDir() { return DataFolder("DOCKRUN_DATA_DIR", DOCKRUN_SOURCE_DATA_DIR); }

std::string TestDataDir() { return DataFolder("DOCKRUN_TEST_DATA_DIR", DOCKRUN_SOURCE_TEST_DATA_DIR); }

TestEngine::TestEngine(uint64_t seed, std::string data_dir, std::string save_dir, bool use_devices,
                       std::string audio_mix_file) {
  engine::Log::SetStderr(std::getenv("DOCKRUN_TEST_LOG") != nullptr);
  engine::EngineOptions options;
  options.seed = seed;
  options.data_dir = data_dir.empty() ? GameDataDir() : std::move(data_dir);
  options.save_dir = save_dir.empty() ? save_dir_.path() : save_dir;
  options.log_file.assign(1, '-');  // no log file
  options.use_devices = use_devices;
  options.audio_mix_file = std::move(audio_mix_file);
  engine_ = std::make_unique<engine::Engine>(options);
}

TestEngine::~TestEngine() = default;

}  // namespace test
