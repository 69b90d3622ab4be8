#pragma once
#include <string>

namespace test {

/// What someone else may leave where the game keeps a file of its own: a link to a file elsewhere,
/// or a FIFO (whose open waits for the other end).
enum class Planted { kLink, kFifo };
/// Both kinds, for a table of cases.
inline constexpr Planted kPlantedKinds[] = {Planted::kLink, Planted::kFifo};
/// "a link" or "a FIFO", for a case's trace.
const char* Title(Planted kind);
/// Makes it at path (its folder must exist); a link points at elsewhere. Throws when that fails.
void Plant(Planted kind, const std::string& path, const std::string& elsewhere);

}  // namespace test
