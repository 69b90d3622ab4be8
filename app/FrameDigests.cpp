/*
 * Prints the state digest, the full state text at one chosen frame, or both, from a hook at the
 * end of the frame.
 */
#include "app/FrameDigests.h"

#include <cstdio>

#include "engine/frame_loop/Engine.h"

engine::HookToken PrintFrameDigests(engine::Engine& engine, bool every_frame, std::optional<long long> state_at) {
  // After every other end-of-frame step: the state the next frame starts from.
  return engine.hooks().Add(engine::FramePhase::EndOfFrame, 100000, [&engine, every_frame, state_at] {
    const long long frame = engine.clock().frame_count();
    if (every_frame)
      std::printf("frame %lld digest %016llx\n", frame, static_cast<unsigned long long>(engine.StateDigest()));
    if (state_at && frame == *state_at) std::printf("state after frame %lld\n%s", frame, engine.StateText().c_str());
    // Flushed at each frame so lines already printed survive if the run dies later.
    std::fflush(stdout);
  });
}
