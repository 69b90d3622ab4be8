/*
 * Ties three component types to the names the class registry knows them by; SequencePlayer and
 * SignalReceiver return the same names from TypeName.
 */
#include "engine/timeline/TimelineClasses.h"

#include "engine/core/ClassRegistry.h"
#include "engine/timeline/Animator.h"
#include "engine/timeline/SequencePlayer.h"
#include "engine/timeline/SignalReceiver.h"

namespace engine {
void RegisterTimelineClasses() {
  ClassRegistry::Register<SequencePlayer>("SequencePlayer");
  ClassRegistry::Register<SignalReceiver>("SignalReceiver");
  ClassRegistry::Register<Animator>("Animator");
}
}  // namespace engine
