#pragma once
#include "DockrunSDK/CollisibleBase.h"

/// Marks an invisible boundary wall of the play area.
class AirWallComponent : public CollisibleBase {};
