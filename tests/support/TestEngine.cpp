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

std::string GameDataDir() {
  const char* d = std::getenv("DOCKRUN_DATA_DIR");
  return d ? d : "data";
}

std::string TestDataDir() {
  const char* d = std::getenv("DOCKRUN_TEST_DATA_DIR");
  return d ? d : "tests/data";
}

TestEngine::TestEngine(uint64_t seed, std::string data_dir, std::string save_dir) {
  engine::Log::SetStderr(std::getenv("DOCKRUN_TEST_LOG") != nullptr);
  engine::EngineOptions options;
  options.seed = seed;
  options.data_dir = data_dir.empty() ? GameDataDir() : std::move(data_dir);
  options.save_dir = save_dir.empty() ? save_dir_.path() : save_dir;
  options.log_file.assign(1, '-');  // no log file
  engine_ = std::make_unique<engine::Engine>(options);
}

TestEngine::~TestEngine() = default;

}  // namespace test
