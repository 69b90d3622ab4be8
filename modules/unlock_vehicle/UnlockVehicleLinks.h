#pragma once
#include <functional>
#include <optional>
#include <string>

// The mall's calls into the level list, the stage system, the loading cover and the level loop,
// in one place. Each works without its service (a bare scene in tests): the configured levels,
// the scene manager, no cover, a warning.
namespace unlock_vehicle_links {

/// What the mall reads of a level's configuration.
struct LevelLook {
  std::string truck_name;
  std::string skin_name;
};

/// The level at list index (level n is at n - 1), or nothing past the list's end.
std::optional<LevelLook> LevelAt(int index);
/// Loads the stage "vehicle_mall" and calls on_loaded once it is the active scene, or on_failed with
/// the reason when the stage service cannot load it.
void LoadMallStage(std::function<void()> on_loaded, std::function<void(const std::string& why)> on_failed);
/// Unloads the mall's stage, then calls on_done (in the next frame when there is nothing to unload).
void UnloadMallStage(std::function<void()> on_done);
/// Fades the loading cover out of sight (FadeIn) or over the screen (FadeOut).
void FadeIn();
void FadeOut();
/// Builds the next level (is_next) or the same one again.
void ShopLoadNextLevel(bool is_next);

}  // namespace unlock_vehicle_links
