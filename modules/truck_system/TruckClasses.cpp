/*
 * Registers the physics and truck control classes through their own functions, then adds the truck
 * system, its module and the two test course components under the names given here.
 */
#include "modules/truck_system/TruckClasses.h"

#include "engine/core/ClassRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "modules/truck_control/TruckControlSystem.h"
#include "modules/truck_system/TestCourse.h"
#include "modules/truck_system/TruckSystem.h"

void RegisterTruckClasses() {
  engine::RegisterPhysicsClasses();
  RegisterTruckControlClasses();
  engine::ClassRegistry::Register<TruckSystem>("TruckSystem");
  engine::ClassRegistry::Register<TruckSystemModule>("TruckSystemModule");
  engine::ClassRegistry::Register<TestCourse>("TestCourse");
  engine::ClassRegistry::Register<TestCourseDriver>("TestCourseDriver");
}
