#pragma once
#include "DockrunSDK/CollisibleBase.h"

/// Marks a solid obstacle: walls, barriers, cones, crates, containers, parked cars.
class ObstacleComponent : public CollisibleBase {};
