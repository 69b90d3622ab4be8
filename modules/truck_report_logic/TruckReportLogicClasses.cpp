/*
 * Makes the road-point module's class available to the class registry under its name.
 */
#include "modules/truck_report_logic/TruckReportLogicClasses.h"

#include "engine/core/ClassRegistry.h"
#include "modules/truck_report_logic/TruckReportLogic.h"

void RegisterTruckReportLogicClasses() { engine::ClassRegistry::Register<TruckReportLogic>("TruckReportLogic"); }
