#pragma once
/// Registers the vehicle mall's classes by name.
void RegisterUnlockVehicleClasses();
