#pragma once

namespace engine {
/// Registers the sequencer's components with the class registry (idempotent).
void RegisterTimelineClasses();
}  // namespace engine
