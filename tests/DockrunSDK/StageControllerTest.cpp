// The stage controller's level types: what a level of each type does to the panels while it is
// built and when its opening show has ended, and the status the level reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/DockrunStageSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "presentation/UIItem.h"
#include "presentation/UISystem.h"
#include "runtime/MsgSystem.h"
#include "tests/support/TestEngine.h"

namespace {

using Events = std::vector<std::string>;

// A panel that only notes being shown or hidden.
class NotedPanel : public UIItem {
 public:
  // Borrowed, and read without a null check by both overrides, so it must be set before the panel
  // is first shown or hidden.
  Events* events = nullptr;
  using UIItem::HideItem;
  using UIItem::ShowItem;
  void ShowItem() override {
    events->push_back("show " + game_object()->name);
    UIItem::ShowItem();
  }
  void HideItem() override {
    events->push_back("hide " + game_object()->name);
    UIItem::HideItem();
  }
};

// Log lines, panels and messages in the one order they happened.
struct Noted final : engine::Log::Sink {
  Events events;
  Noted() { engine::Log::AddSink(this); }
  ~Noted() override { engine::Log::RemoveSink(this); }
  // The level is dropped: a stray warning also lands in the list and breaks the exact comparison.
  void Write(engine::Log::Level, std::string_view text) override { events.push_back("log " + std::string(text)); }
};

// Just these messages are listened for; one sent under another name goes unnoticed by the test.
constexpr const char* kMessages[] = {"game_ui_hide_all_panels", "game_ui_set_time_to_middle", "game_ui_show_all_panels",
                                     "game_ui_after_animation_end", "game_ui_on_show_teaching_steering",
                                     "game_ui_on_show_teaching_gears", "game_ui_move_box_time",
                                     "game_ui_move_box_time_without_teaching", "game_ui_on_show_bonus_panel"};

TEST(DockrunStageSystem, EachLevelTypeSetsThePanelsAtItsBuildAndWhenItIsReadyAndNamesItsStatus) {
  struct Case {
    std::string type;
    Events built;
    std::string status;  // "" leaves it as it was
    Events ready;
  };
  const std::string kind = "当前关卡类型为";
  // teach_01 and teach_02 bring all panels back when ready, while teach_03, normal and reward put
  // the time in the middle at the build and move it later. The last three rows match no type,
  // "Normal" because the comparison is case-sensitive, and expect no event at all, not even the
  // log line.
  const Case cases[] = {
      {"teach_01", {"log " + kind + "teach_01", "hide teaching_panel", "game_ui_hide_all_panels"}, "normal",
       {"log " + kind + "teach_01", "game_ui_show_all_panels", "game_ui_after_animation_end", "show teaching_panel",
        "game_ui_on_show_teaching_steering"}},
      {"teach_02", {"log " + kind + "teach_02", "hide teaching_panel", "game_ui_hide_all_panels"}, "normal",
       {"log " + kind + "teach_02", "game_ui_show_all_panels", "game_ui_after_animation_end", "show teaching_panel",
        "game_ui_on_show_teaching_gears"}},
      {"teach_03",
       {"log " + kind + "teach_03", "hide teaching_panel", "game_ui_hide_all_panels", "game_ui_set_time_to_middle"},
       "normal",
       {"log " + kind + "teach_03", "show teaching_panel", "game_ui_move_box_time"}},
      {"normal", {"log " + kind + "normal", "hide teaching_panel", "game_ui_hide_all_panels", "game_ui_set_time_to_middle"},
       "normal",
       {"log " + kind + "normal", "show teaching_panel", "game_ui_move_box_time_without_teaching"}},
      {"reward", {"log " + kind + "reward", "hide teaching_panel", "game_ui_hide_all_panels", "game_ui_set_time_to_middle"},
       "reward",
       {"log " + kind + "reward", "show bonus_panel", "game_ui_on_show_bonus_panel",
        "game_ui_move_box_time_without_teaching"}},
      {"teach_04", {}, "", {}},
      {"Normal", {}, "", {}},
      {"", {}, "", {}},
  };
  for (const Case& c : cases) {
    // Built as itself, and built after a retry, which reports itself whatever the type.
    for (const std::string next_status : {"", "retry"}) {
      SCOPED_TRACE("\"" + c.type + "\"" + (next_status.empty() ? "" : " after a " + next_status));
      // A fresh engine for each of the 16 runs (8 types, 2 statuses) keeps the panels and handlers
      // of one run out of the next.
      test::TestEngine engine;
      engine.Service<MsgSystem>("MsgSystem");
      engine.Service<UISystem>("UISystem");
      auto* save = engine.Service<DockrunSaveSystem>("DockrunSaveSystem");
      auto* stages = engine.Service<DockrunStageSystem>("DockrunStageSystem");
      // Starts listening after the four services exist, so log lines from their creation stay out
      // of the list.
      Noted noted;
      for (const char* name : {"teaching_panel", "bonus_panel"}) {
        auto* panel = engine.Service<NotedPanel>(name);
        panel->events = &noted.events;
        UISystem::instance->RegistUI(panel);
      }
      for (const char* msg : kMessages)
        MsgSystem::instance->RegistMsgAction(msg, MsgAction::Of([&noted, m = std::string(msg)](const ContentArray&) {
          noted.events.push_back(m);
        }));
      // A value that none of the types writes, which tells a status left alone from one set again.
      save->level_status = "as before";
      save->next_level_status = next_status;

      stages->CheckLevelType(c.type);
      EXPECT_EQ(noted.events, c.built) << "at the build";
      EXPECT_EQ(stages->current_level_type, c.type);
      // A waiting status wins, then the type's own, else the old one stays: "reward" gives "retry"
      // after a retry and "reward" otherwise, while "teach_04" gives "retry" or "as before".
      EXPECT_EQ(save->level_status, !next_status.empty() ? next_status : c.status.empty() ? "as before" : c.status);
      // Used up by the build, so a later level does not report the retry again.
      EXPECT_EQ(save->next_level_status, "");

      // Emptied so that the second comparison sees only what LevelReady did; it takes no type and
      // goes by the one stored at the build.
      noted.events.clear();
      stages->LevelReady();
      EXPECT_EQ(noted.events, c.ready) << "when it is ready";
    }
  }
}

}  // namespace
