/*
 * Queues a press and release at the centre of the tap area, at the end of each frame, until an
 * object named debug_panel exists.
 */
#include "app/DebugPanelTaps.h"

#include "engine/frame_loop/Engine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

engine::HookToken TapDebugAreaWhenLoaded(engine::Engine& engine) {
  // A down and an up every third frame (0.05 s apart): well inside the burst's 0.2 s.
  auto frame = std::make_shared<int>(0);
  return engine.hooks().Add(engine::FramePhase::EndOfFrame, 1000, [&engine, frame] {
    engine::World& world = engine.world();
    engine::GameObject* area = world.FindGameObject("debug_tap_area");
    engine::GameObject* panel = world.FindGameObject("debug_panel");
    if (!area || panel) return;
    auto* rect = area->GetComponent<engine::RectTransform>();
    if (!rect) return;
    // The counter moves only on frames that pass the checks above, so the first event is a Down;
    // steps 0, 1 and 2 mean down, up and pause.
    const int step = (*frame)++ % 3;
    if (step == 2) return;
    engine::PointerEvent e;
    e.type = step == 0 ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up;
    e.position = rect->WorldCenter();
    engine.input().Push(e);
  });
}
