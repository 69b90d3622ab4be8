/*
 * Makes FlyEffect known to the class registry under the name "FlyEffect".
 */
#include "engine/tween/TweenClasses.h"

#include "engine/core/ClassRegistry.h"
#include "engine/tween/FlyEffect.h"

namespace engine {

void RegisterTweenClasses() { ClassRegistry::Register<FlyEffect>("FlyEffect"); }

}  // namespace engine
