#pragma once
#include "engine/core/Component.h"

/// Marks a level entity the truck collects by driving through it.
class CollectBase : public engine::Component {};
