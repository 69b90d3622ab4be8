#pragma once
#include <string>

#include "app/CommandLine.h"

/// Runs --generate-levels: lays out levels of --stage (workshop/LevelGenerator), each after the data
/// folder's last, and keeps one only when it is unlike the shipped levels and those kept before it
/// (LayoutDistance) and the players prove it, each a dockrun of its own (program) on a copy of the
/// data: the expert wins it with a quarter of the time left and no hits, and every casual player
/// within three attempts. Writes --out (see docs/workshop.md, "Generating levels"). Returns 0, 1
/// when fewer levels than asked could be kept or a run failed, 2 for a stage the data has no level of.
int RunGenerateLevels(const CommandLine& cl, const std::string& program);

/// Runs --append-levels: adds the levels a generation wrote to DIR after the data folder's last
/// level, and their driving lines to --driving-lines when given. Returns 0, or 1 naming the file or
/// value at fault (nothing written then, unless a later level failed: the earlier stay appended).
int RunAppendLevels(const CommandLine& cl);
