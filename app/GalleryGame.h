#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameStart.h"
#include "app/TemporaryFolder.h"
#include "engine/frame_loop/Engine.h"

namespace engine {
class GameObject;
class OffscreenContext;
class Renderer;
class Transform;
struct RenderStats;
}  // namespace engine
class UIItem;

/// The game booted at one level as dockrun boots it, on a scratch save folder (removed with it),
/// with a renderer that draws it offscreen when asked: what the gallery, the level benchmarks and
/// the draw-call checks drive. Needs a current GL context for its whole life, unless it is headless.
class GalleryGame {
 public:
  /// Boots the game at level (1-based), drawn at width × height pixels; a width of 0 boots it
  /// headless, with no renderer (Draw and Submit are then refused).
  GalleryGame(const std::string& data_dir, int level, int width, int height);
  ~GalleryGame();

  /// Steps until the level's truck has been placed and rigged (20 s of frames at most); whether it was.
  bool StepUntilSettled();
  /// Steps until the level's opening show has ended and the panels have faded back in (12 s at most).
  bool StepUntilPlayable();
  /// Steps until done() holds or seconds of frames have passed; whether it held.
  bool StepUntil(const std::function<bool()>& done, float seconds);
  void Step(int frames);
  /// The panel of that name, or null; whether it is shown.
  UIItem* Panel(const char* name) const;
  bool Shown(const char* name) const;
  /// The object of that name under a panel (anywhere for a null panel), or null.
  engine::Transform* Find(const char* panel, const char* name);
  /// Presses a button found by name under a panel (anywhere for a null panel), as a tap would;
  /// false when there is no such button.
  bool Press(const char* panel, const char* button);
  /// The current truck, or null; a named point of the level's elements, or null.
  engine::GameObject* Truck() const;
  engine::Transform* ElementsPoint(const char* name) const;
  /// Teleports the truck into the bay (its length centred on the finish point, turned as the bay),
  /// lets the follow camera settle, then touches the wheel so the level's rules see it parked.
  bool ParkInFinish();
  /// Places the truck as ParkInFinish does, short_by metres back along the bay's line, and lets the
  /// follow camera settle; the level's rules are not touched. False without a truck or a finish.
  bool PlaceAtFinish(float short_by);
  /// Presses the on-screen wheel at its hub and keeps it held, the wheel straight, for frames: the
  /// truck drives off as a thumb makes it. False without the wheel.
  bool HoldWheel(int frames);
  /// Whether the level's finish show has begun (the blue marker gave way to the green burst).
  bool FinishShowStarted() const;
  /// The current frame drawn into context and read back: RGBA rows from the top.
  std::vector<uint8_t> Draw(engine::OffscreenContext& context);
  /// The current frame handed to the driver, not waited for (what a frame costs the CPU).
  void Submit(engine::OffscreenContext& context);
  /// What the last Draw cost.
  const engine::RenderStats& render_stats() const;
  engine::Engine& engine() { return engine_; }

 private:
  TemporaryFolder save_{"dockrun-gallery"};
  engine::Engine engine_;
  GameServices services_;
  std::unique_ptr<engine::Renderer> renderer_;
  int width_, height_;
  int settled_ = 0, opened_ = 0;
};
