#pragma once

/// Registers every class of the trucks (controllers, systems, modules, the test course) and the
/// physics components their templates use.
void RegisterTruckClasses();
