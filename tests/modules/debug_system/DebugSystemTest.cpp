/*
 * Boots the whole game and drives the debug panels both by touch and through the functions
 * registered under "debug_system", then reads back which elements show, what the settings store
 * holds and how many debugger views the ad service was asked for. Each test builds its own Booted,
 * which returns after the loading cover has lifted, so that presses reach the panels. When
 * DOCKRUN_DEBUG_TOOLS is off, a single test checks instead that the class, the functions and the
 * objects are absent.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/GameStart.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/sdk_standins/AdMediationSdk.h"
#include "engine/ui/Selectable.h"
#include "runtime/APISystem.h"
#include "tests/support/GameBoot.h"
#include "tests/support/UiDriver.h"

#if DOCKRUN_DEBUG_TOOLS
#include "engine/platform/SettingsStore.h"
#endif

namespace {

/// The game booted from its start-up scene far enough that step 4 has loaded "debug_system".
struct Booted {
  test::GameBoot game;
  // Built in the constructor body from the game's engine, and declared after the game so that it
  // is destroyed before it.
  std::unique_ptr<test::UiDriver> ui;
  explicit Booted(const std::string& save_dir = {}) : game(test::GameBoot::Options{"", 0, save_dir, false, true, {}, {}}) {
    ui = std::make_unique<test::UiDriver>(game.engine());
    ui->StepFrames(9);
    // The first level is being built under the loading cover, which takes every touch until it lifts.
    game.StepUntilCoverLifted();
  }
  Variant Call(const std::string& function) { return APISystem::instance->CallAPI("debug_system", function, nullptr); }
  bool Shown(const std::string& element) { return ui->Active("ModuleSystem", element); }
  /// How many times the ad service's debugger view was asked for.
  int DebuggerRequests() {
    // Counts over the whole request log since boot, so expected values are running totals and not
    // the requests since the last press.
    int n = 0;
    for (const auto& r : game.engine().services().Get<engine::AdMediationSdk>().requests())
      n += r.op == engine::AdRequest::Op::Debugger;
    return n;
  }
  // Looks the field up anew on each call and dereferences the result unchecked, so it must not be
  // called once a test has destroyed version_input.
  engine::InputField* Input() {
    return ui->Find("ModuleSystem", "version_input")->GetComponent<engine::InputField>();
  }
};

#if DOCKRUN_DEBUG_TOOLS

TEST(DebugSystem, ABurstOfElevenTapsOnTheCornerOpensThePanel) {
  Booted b;
  EXPECT_FALSE(b.Shown("debug_panel"));
  EXPECT_FALSE(b.Shown("set_version_panel"));
  for (int i = 0; i < 10; ++i) b.ui->Press("ModuleSystem", "debug_tap_area");
  EXPECT_FALSE(b.Shown("debug_panel")) << "ten quick taps are not enough";
  b.ui->Press("ModuleSystem", "debug_tap_area");
  EXPECT_TRUE(b.Shown("debug_panel"));
}

TEST(DebugSystem, TheFunctionsMoveBetweenHiddenDebugAndVersionAndStoreTheTrimmedText) {
  Booted b;
  // Each row: what is pressed (or called), then which panels show.
  b.Call("show_debug");
  EXPECT_TRUE(b.Shown("debug_panel"));
  b.ui->Press("ModuleSystem", "btn_set_version");
  EXPECT_FALSE(b.Shown("debug_panel"));
  EXPECT_TRUE(b.Shown("set_version_panel"));
  EXPECT_EQ(b.Input()->text(), "");
  // Space and tab in front, an ideographic space (U+3000) and a plain space behind: trimming has
  // to cover more than ASCII blanks to store "1.2.3".
  b.Input()->SetText(" \t1.2.3\u3000 ");
  b.ui->Press("ModuleSystem", "btn_save_version");
  EXPECT_FALSE(b.Shown("debug_panel"));
  EXPECT_FALSE(b.Shown("set_version_panel"));
  EXPECT_EQ(engine::SettingsStore::Current()->GetString("debug_version_key"), "1.2.3");
  // Leaves the field different from the store, so the text read after show_set_version can only
  // have come from the store.
  b.Input()->SetText("changed, not saved");
  b.Call("show_set_version");
  EXPECT_EQ(b.Input()->text(), "1.2.3") << "the version panel shows the stored text";
  EXPECT_TRUE(b.Call("no_such_function").is_null());
  EXPECT_TRUE(b.Shown("set_version_panel")) << "an unknown function changes nothing";
}

TEST(DebugSystem, TheAdDebuggerOpensAndTheDebugPanelCloses) {
  Booted b;
  b.Call("show_debug");
  b.ui->Press("ModuleSystem", "btn_show_max");
  EXPECT_EQ(b.DebuggerRequests(), 1);
  EXPECT_FALSE(b.Shown("debug_panel"));
  EXPECT_TRUE(b.ui->Active("ad_overlay", "screen")) << "the debugger view is on screen";
}

TEST(DebugSystem, ADoubleTapOnThePanelsTitleOpensTheAdDebuggerOverIt) {
  Booted b;
  b.Call("show_debug");
  b.ui->Press("debug_panel", "window/title");
  b.ui->StepSeconds(1.5);
  b.ui->Press("debug_panel", "window/title");
  EXPECT_EQ(b.DebuggerRequests(), 0) << "taps 1.5 s apart are no double tap";
  b.ui->StepSeconds(0.4);
  b.ui->Press("debug_panel", "window/title");
  EXPECT_EQ(b.DebuggerRequests(), 0) << "the late tap started no series; this one does";
  b.ui->StepSeconds(0.4);
  b.ui->Press("debug_panel", "window/title");
  EXPECT_EQ(b.DebuggerRequests(), 1);
  EXPECT_TRUE(b.ui->Active("ad_overlay", "screen")) << "the debugger view is on screen";
  EXPECT_TRUE(b.Shown("debug_panel")) << "the panel waits under it";
}

TEST(DebugSystem, TheStoredVersionSurvivesARestart) {
  // Lives outside the inner block: the first game is torn down at the block's end while its save
  // directory stays for the second boot.
  test::TempDir save;
  {
    Booted first(save.path());
    first.Call("show_set_version");
    first.Input()->SetText("build 42");
    first.Call("save_version");
  }
  Booted second(save.path());
  EXPECT_EQ(second.Input()->text(), "build 42") << "filled at loading";
  // Wipes the text filled in at loading, which shows that opening the panel reads the store again.
  second.Input()->SetText("");
  second.Call("show_set_version");
  EXPECT_EQ(second.Input()->text(), "build 42");
}

TEST(DebugSystem, SavingWithoutAnInputFieldStoresNothingAndStillCloses) {
  Booted b;
  b.Call("show_set_version");
  // Destroyed at once and not at the end of the frame, because save_version is called with no
  // frame stepped in between.
  b.game.world().DestroyImmediate(b.ui->Find("ModuleSystem", "version_input"));
  b.Call("save_version");
  EXPECT_FALSE(b.Shown("set_version_panel"));
  EXPECT_EQ(engine::SettingsStore::Current()->GetString("debug_version_key"), "");
  b.Call("show_set_version");  // shows the panel without filling anything
  EXPECT_TRUE(b.Shown("set_version_panel"));
}

#else

TEST(DebugSystem, ABuildWithoutDebugToolsHasNoPanelAndNoFunctions) {
  Booted b;
  EXPECT_EQ(engine::ClassRegistry::Find("DebugSystem", false, false), nullptr);
  EXPECT_EQ(APISystem::instance->api_functions.count("debug_system"), 0u);
  EXPECT_EQ(b.game.world().FindGameObject("debug_system"), nullptr);
  EXPECT_EQ(b.game.world().FindGameObject("debug_tap_area"), nullptr);
}

#endif

}  // namespace
