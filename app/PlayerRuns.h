#pragma once
#include <csignal>
#include <string>

#include "app/CommandLine.h"

/// Runs --players: every level of the range with N players of the skill, each a dockrun of its own
/// (program) playing as --player k from a fresh save, J at a time. Prints each level's line in level
/// order as its players are done, then the summary; writes --players-json; says on stderr how long it
/// took. Returns 0, 3 when a level never came up, or 1 when a player's run failed (named with the
/// command that repeats it). quit stops the run, ending the players it started.
int RunPlayers(const CommandLine& cl, const std::string& program, volatile std::sig_atomic_t* quit);
