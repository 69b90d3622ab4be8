#pragma once
#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"

/// Options for an engine that a benchmark runs: quiet, no log file, a scratch save folder.
inline engine::EngineOptions BenchEngineOptions() {
  engine::Log::SetStderr(false);
  engine::EngineOptions options;
  options.save_dir = "/tmp/dockrun-bench";
  options.log_file = "-";
  return options;
}
