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

/// Two levels nearer than this are one layout. Of the shipped levels, two of one design (level 24 is
/// level 7's turn with a crossing) are 0.1 m apart; the nearest two of different designs (levels 1
/// and 19, a lane up to a bay and a straight reverse into a dock) 3.45 m.
inline constexpr double kMinLayoutDistance = 3.4;
