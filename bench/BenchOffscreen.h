#pragma once
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>

#include "engine/render/OffscreenContext.h"

/// An offscreen GL context of width × height pixels, or null with the benchmark marked skipped
/// (naming why) where the machine has none.
inline std::unique_ptr<engine::OffscreenContext> OffscreenOrSkip(benchmark::State& state, int width, int height) {
  try {
    return std::make_unique<engine::OffscreenContext>(width, height);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}
