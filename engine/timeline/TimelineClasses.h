#pragma once

namespace engine {
/// Registers the sequencer's and the animator's components with the class registry (idempotent).
void RegisterTimelineClasses();
}  // namespace engine
