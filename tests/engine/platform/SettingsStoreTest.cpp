/*
 * Checks the settings store's persistence and recovery, the store page's request list and the
 * pause notifier. Persistence is tested by building a second engine or store on the same folder,
 * so the values can only have come from the file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(SettingsStore, ValuesSurviveARestartOnTheSameFolder) {
  test::TempDir saves;
  {
    // The inner block destroys the first engine before the second one opens the folder.
    test::TestEngine first(0, {}, saves.path());
    SettingsStore& s = first->settings();
    EXPECT_EQ(s.GetInt("FeedbackController", -1), -1);
    s.SetInt("FeedbackController", 1);
    // The smallest 32-bit integer, written as a difference because 2147483648 does not fit an int
    // before the minus applies.
    s.SetInt("debug_version_key", -2147483647 - 1);
    // The quotes and the ampersand must survive being written as text and parsed again.
    s.SetString("store_page", "https://example.org/app?id=1&x=\"q\"");
    s.SetString("gone", "x");
    s.DeleteKey("gone");
    // A key read as the other kind gives the fallback, as the platform's store does.
    EXPECT_EQ(s.GetString("FeedbackController", "none"), "none");
    EXPECT_EQ(s.GetInt("store_page", 7), 7);
  }
  test::TestEngine second(0, {}, saves.path());
  const SettingsStore& s = second->settings();
  EXPECT_EQ(s.GetInt("FeedbackController"), 1);
  EXPECT_EQ(s.GetInt("debug_version_key"), -2147483647 - 1);
  EXPECT_EQ(s.GetString("store_page"), "https://example.org/app?id=1&x=\"q\"");
  EXPECT_FALSE(s.HasKey("gone"));
  EXPECT_FALSE(std::filesystem::exists(s.path() + ".tmp"));
}

TEST(SettingsStore, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  // In the third case "a" is valid but the file is still refused whole. In the last, 4294967296 is
  // 2 to the 32nd and would turn into 0 if cut to 32 bits.
  const struct {
    const char* title;
    const char* text;
  } cases[] = {
      {"broken text", "{\"FeedbackController\": 1"},
      {"not an object", "[1, 2]"},
      {"a value of another kind", "{\"a\": 1, \"b\": 2.5}"},
      {"an integer beyond 32 bits", "{\"a\": 4294967296}"},
  };
  for (const auto& c : cases) {
    test::TempDir saves;
    const std::string path = Files::Join(saves.path(), SettingsStore::kFileName);
    Files::WriteAtomic(path, c.text);
    // Must exist before the store, whose constructor reads the file and logs the damage.
    test::LogCapture log;
    SettingsStore store(saves.path());
    EXPECT_FALSE(store.HasKey("a")) << c.title;
    EXPECT_FALSE(store.HasKey("FeedbackController")) << c.title;
    ASSERT_TRUE(Files::Exists(path + ".corrupt")) << c.title;
    EXPECT_EQ(Files::ReadAll(path + ".corrupt"), c.text) << c.title;
    EXPECT_TRUE(log.Contains("damaged settings file")) << c.title;
    // The next change writes a fresh file and leaves the damaged one where it was kept.
    store.SetInt("a", 3);
    // The first store is still alive here, so SetInt itself must have written the file.
    EXPECT_EQ(SettingsStore(saves.path()).GetInt("a"), 3) << c.title;
    EXPECT_EQ(Files::ReadAll(path + ".corrupt"), c.text) << c.title;
  }
}

TEST(StorePage, HeadlessRequestsAreRecordedNeverOpened) {
  test::TestEngine engine;
  StorePage& page = engine->store_page();
  EXPECT_FALSE(page.Open("market://details?id=com.dockrun.game"));
  EXPECT_FALSE(page.Open(""));
  // The empty address is recorded as well, although both calls return false.
  ASSERT_EQ(page.requests().size(), 2u);
  EXPECT_EQ(page.requests()[0], "market://details?id=com.dockrun.game");
  // With an opener (the windowed app's), the address goes to it.
  std::vector<std::string> opened;
  page.SetOpener([&](const std::string& a) {
    opened.push_back(a);
    return true;
  });
  EXPECT_TRUE(page.Open("https://example.org/dockrun"));
  // Refused before the opener is asked, which would have returned true.
  EXPECT_FALSE(page.Open(""));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/dockrun"});
}

TEST(AppLifecycle, ListenersHearOnlyChanges) {
  AppLifecycle life;
  std::vector<bool> heard;
  const int id = life.AddListener([&](bool p) { heard.push_back(p); });
  // The fault must stay inside SetPaused; if it escaped, the test would end at the first change.
  life.AddListener([](bool) { throw std::runtime_error("listener fault"); });
  life.SetPaused(true);
  life.SetPaused(true);
  life.SetPaused(false);
  life.RemoveListener(id);
  // The state still changes, but the removed listener no longer hears it.
  life.SetPaused(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_TRUE(life.paused());
}
