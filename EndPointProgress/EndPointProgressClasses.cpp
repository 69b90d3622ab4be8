/*
 * Ties the two progress components to the string names under which the class registry knows them.
 */
#include "EndPointProgress/EndPointProgressClasses.h"

#include "EndPointProgress/EndPointProgressController.h"
#include "EndPointProgress/EndPointProgressUIController.h"
#include "engine/core/ClassRegistry.h"

void RegisterEndPointProgressClasses() {
  engine::ClassRegistry::Register<EndPointProgressController>("EndPointProgressController");
  engine::ClassRegistry::Register<EndPointProgressUIController>("EndPointProgressUIController");
}
