#pragma once

namespace engine {
class Button;
class World;
}  // namespace engine

/// The buttons a player presses between drives, read off the screen: what to press now to get on to
/// the next drive, or null when nothing asks for a press. In order: an ad's Close (once a rewarded
/// ad has paid), the rating request's "later", the bonus level's Play (it is played, not skipped),
/// the unlock panel's "get it" or "no thanks", the durability offer's "no thanks", and, once the level
/// is won, the victory panel's Next. Only buttons a press would reach count.
class ScreenButtons {
 public:
  static const engine::Button* Next(engine::World& world, bool level_won);
};
