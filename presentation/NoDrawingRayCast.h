#pragma once
#include "engine/ui/Graphic.h"

/// A UI graphic that draws nothing but takes pointer hits: an invisible touch area over its rectangle.
class NoDrawingRayCast : public engine::Graphic {};
