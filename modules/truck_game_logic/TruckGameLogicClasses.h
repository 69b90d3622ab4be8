#pragma once

/// Registers the gameplay rules' classes (TruckGameLogic, TruckGameLogicModule).
void RegisterTruckGameLogicClasses();
