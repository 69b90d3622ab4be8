#pragma once
#include "workshop/LevelDocument.h"
#include "workshop/PartShapes.h"

/// How far apart two levels' layouts are, metres. Each layout is seen from its bay (the bay's centre
/// at the origin, facing +Z), so a layout shifted or turned about the stage is the same layout; its
/// solid parts' footprints are sampled on a grid of at most 2 m (a large wall counts for its area),
/// and the distance is the mean of the two ways' mean distances from a sample to the other layout's
/// nearest, plus a quarter of the distance between the two starts; the smaller of that and the same
/// with one layout mirrored across the bay's axis. A copy, a shift, a turn or a mirror is 0.
double LayoutDistance(const LevelDocument& a, const LevelDocument& b, PartShapes& shapes);

/// Two levels nearer than this are one layout.
inline constexpr double kMinLayoutDistance = 3;
