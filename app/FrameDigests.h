#pragma once
#include <optional>

#include "engine/core/FrameHooks.h"

namespace engine {
class Engine;
}

/// For finding the first frame at which two runs of one play part (on two machines or two
/// platforms): with every_frame, prints "frame N digest D" on the standard output after every frame
/// (D the state digest, as --digest prints it; --frame-digests); with state_at, prints what the
/// digest is made of after that frame (Engine::StateText, after a line "state after frame N";
/// --state-at N), so two runs' states there can be compared line by line.
engine::HookToken PrintFrameDigests(engine::Engine& engine, bool every_frame, std::optional<long long> state_at);
