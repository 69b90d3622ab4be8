/*
 * Ties the name "Kestrel.Loader" to the Loader type in the registry.
 */
#include "boot/BootClasses.h"

#include "boot/Loader.h"
#include "engine/core/ClassRegistry.h"

void RegisterBootClasses() { engine::ClassRegistry::Register<Kestrel::Loader>("Kestrel.Loader"); }
