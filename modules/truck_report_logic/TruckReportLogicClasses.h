#pragma once

/// Registers the road-point module's classes by name.
void RegisterTruckReportLogicClasses();
