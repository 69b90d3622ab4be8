#pragma once

namespace engine {
class Button;
class World;
}  // namespace engine

/// How the offers between levels are answered.
struct OfferAnswers {
  bool take_unlock = true;
  bool play_bonus = true;
  bool take_durability = false;
};

/// The buttons a player presses between drives, read off the screen: what to press now to get on to
/// the next drive, or null when nothing asks for a press. In order: an ad's Close (once a rewarded
/// ad has paid), the rating request's "later", the bonus level's Play or Skip, the unlock panel's
/// "get it" or "no thanks", the durability offer's take or "no thanks", as answers says (the unlock
/// panel's other button when the chosen one cannot be pressed), and, once the level is won, Next.
/// Only buttons a press would reach count.
class ScreenButtons {
 public:
  static const engine::Button* Next(engine::World& world, bool level_won, const OfferAnswers& answers = {});
  /// The defeat panel's Revive (revive true) or Retry, when a press would reach it.
  static const engine::Button* Defeat(engine::World& world, bool revive);
};
