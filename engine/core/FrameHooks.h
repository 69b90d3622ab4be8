#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Points in a frame where engine services plug in. A frame runs: input taken, FrameStart, fixed
/// steps (each: FixedUpdate, then Simulation), Update, routines, AfterRoutines, LateUpdate, Render,
/// deferred destruction, EndOfFrame.
enum class FramePhase {
  Simulation,     ///< once per fixed step, after the components' FixedUpdate
  AfterRoutines,  ///< once per frame, after Update and routines
  Render,         ///< once per frame, after LateUpdate
  EndOfFrame,     ///< once per frame, after deferred destruction
  FrameStart,     ///< once per frame, after the frame's input is taken, before the fixed steps
};

/// The named places of the engine's own hooks inside their phase; a hook runs before every hook of a
/// higher order, whoever registered first. Free numbers between them are for other hooks.
struct HookOrder {
  static constexpr int kPhysicsStep = 100;  ///< Simulation: Bullet step, touch and trigger events
  static constexpr int kRecordPoses = 200;  ///< Simulation: the renderer keeps the stepped body poses
  static constexpr int kSceneLoads = 100;   ///< AfterRoutines: stages of scene loads and unloads
  static constexpr int kTweens = 200;       ///< AfterRoutines: every tween steps
  static constexpr int kAdMediation = 300;  ///< AfterRoutines: the ad stand-in delivers its events
  static constexpr int kHttpResults = 400;  ///< AfterRoutines: finished HTTP requests are handed back
  static constexpr int kDraw = 100;         ///< Render: the renderer draws the frame
  static constexpr int kAttribution = 100;  ///< EndOfFrame: the attribution stand-in flushes
  static constexpr int kSocial = 200;       ///< EndOfFrame: the social stand-in delivers its events
};

class FrameHooks;

/// Keeps a hook registered; destroying or resetting it removes the hook. Movable, not copyable;
/// outliving its FrameHooks is harmless.
class [[nodiscard]] HookToken {
 public:
  HookToken() = default;
  ~HookToken() { Reset(); }
  HookToken(HookToken&& other) noexcept;
  HookToken& operator=(HookToken&& other) noexcept;
  HookToken(const HookToken&) = delete;
  HookToken& operator=(const HookToken&) = delete;
  /// Removes the hook now (a hook that is running finishes its call).
  void Reset();
  /// True while it holds a hook.
  bool active() const { return id_ != 0; }

 private:
  friend class FrameHooks;
  struct Table;
  HookToken(std::weak_ptr<Table> table, uint64_t id) : table_(std::move(table)), id_(id) {}
  std::weak_ptr<Table> table_;
  uint64_t id_ = 0;
};

/// The service steps of the frame loop, by phase and order. Hooks of equal order run in the order
/// added. A hook may add or remove hooks while it runs: one added behind it in its phase runs in the
/// same pass, one removed before its turn does not run.
class FrameHooks {
 public:
  using Hook = std::function<void()>;
  FrameHooks();
  ~FrameHooks();
  FrameHooks(const FrameHooks&) = delete;
  FrameHooks& operator=(const FrameHooks&) = delete;

  /// Registers a hook at a phase and order (see HookOrder); it runs until the token goes.
  HookToken Add(FramePhase phase, int order, Hook hook);
  /// Runs the hooks of a phase in order; an error is logged ("engine service step raised: ...") and
  /// the next hook runs.
  void Run(FramePhase phase);
  /// Hooks registered at a phase.
  size_t count(FramePhase phase) const;

 private:
  std::shared_ptr<HookToken::Table> table_;
};

}  // namespace engine
