/*
 * Checks the game UI module as a whole: which panels register and show after loading, which ones
 * build_before resets, and how the timer message treats its argument. Each test loads the module
 * afresh through GameUIFixture, whose constructor has already stepped three frames.
 */
#include <gtest/gtest.h>

#include "engine/core/ClassRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/modules/game_ui/GameUIFixture.h"

using test::GameUIFixture;

TEST(GameUI, LoadsItsTenPanelsHidingTheOnesThatHideThemselves) {
  // Opened before the fixture so that it also catches what is logged while the module loads.
  test::LogCapture log;
  GameUIFixture f;
  for (const char* hidden : {"game_panel", "victory_panel", "defeat_panel"}) EXPECT_FALSE(f.Shown(hidden)) << hidden;
  EXPECT_TRUE(f.Shown("home_panel"));
  // The durability panel keeps the template's visibility: hidden until an offer.
  EXPECT_FALSE(f.Shown("durability_panel"));
  EXPECT_NE(UISystem::instance->GetUI("game_ui"), nullptr);
  // The panels that register themselves are found by name; the effect layer does not register.
  for (const char* p : {"bonus_panel", "set_panel", "teaching_panel", "unlock_panel"})
    EXPECT_NE(UISystem::instance->GetUI(p), nullptr) << p;
  EXPECT_EQ(UISystem::instance->GetUI("effect_panel"), nullptr);
  EXPECT_FALSE(f.Shown("unlock_panel")) << "hidden until the showroom opens it";
  EXPECT_FALSE(log.Contains("skipped"));
}

TEST(GameUI, BuildBeforeResetsOnlyHomeInGameVictoryAndDefeat) {
  GameUIFixture f;
  for (const char* p : {"game_panel", "victory_panel", "defeat_panel", "durability_panel"}) f.Show(p);
  // Hidden while the others are shown, so each panel starts in the opposite state to the one
  // build_before must give it; the durability panel has to stay as it was.
  UISystem::instance->GetUI("home_panel")->HideItem();
  Send("build_before");
  EXPECT_TRUE(f.Shown("home_panel"));
  for (const char* p : {"game_panel", "victory_panel", "defeat_panel"}) EXPECT_FALSE(f.Shown(p)) << p;
  EXPECT_TRUE(f.Shown("durability_panel"));
}

TEST(GameUI, TheTimerTextIsWrittenAsSentAndAnythingButTextIsRefused) {
  GameUIFixture f;
  Send("update_top_level_ui");  // shows the timer box
  // The infinity sign shows that the text is not parsed as a number.
  for (const char* text : {"37s", "0s", "∞"}) {
    Send("game_ui_update_time_text", Content({text}));
    EXPECT_EQ(f.ui.Text("home_panel", "text_time"), text);
  }
  EXPECT_THROW(Send("game_ui_update_time_text", Content({37})), std::invalid_argument);
  EXPECT_THROW(Send("game_ui_update_time_text"), std::out_of_range) << "no text at all";
}
