/*
 * Checks that settings reach the disk and come back, that store page requests go to an opener once
 * one is set, and that pause listeners are told of changes. The settings tests work in temporary
 * folders and read values back through another store on the same folder, so a pass means the file
 * holds them, not just the memory of the store that set them. Damaged or planted files are put in
 * place before the store is built, since its handling of a file already there is what is tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Planted.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(SettingsStore, ValuesSurviveARestartOnTheSameFolder) {
  // Declared outside the block so that the folder outlives the first engine, which is destroyed
  // before the second one opens it.
  test::TempDir saves;
  {
    test::TestEngine first(0, {}, saves.path());
    SettingsStore& s = first->settings();
    EXPECT_EQ(s.GetInt("FeedbackController", -1), -1);
    s.SetInt("FeedbackController", 1);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating it would give a wider type.
    s.SetInt("debug_version_key", -2147483647 - 1);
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
  for (const auto& entry : std::filesystem::directory_iterator(saves.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path() << " left behind";
}

TEST(SettingsStore, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  // One bad entry condemns the whole file: the third text has a valid "a": 1 that must not be
  // readable afterwards. 4294967296 is 2^32, which would become 0 if cut to 32 bits. In the last
  // text the value of "b" alone is max_bytes long, so the file as a whole exceeds it.
  const struct {
    const char* title;
    std::string text;
  } cases[] = {
      {"broken text", "{\"FeedbackController\": 1"},
      {"not an object", "[1, 2]"},
      {"a value of another kind", "{\"a\": 1, \"b\": 2.5}"},
      {"an integer beyond 32 bits", "{\"a\": 4294967296}"},
      {"larger than the store ever writes", "{\"a\": 1, \"b\": \"" + std::string(Files::kOwnFile.max_bytes, 'x') + "\"}"},
  };
  for (const auto& c : cases) {
    test::TempDir saves;
    const std::string path = Files::Join(saves.path(), SettingsStore::kFileName);
    Files::WriteAtomic(path, c.text);
    test::LogCapture log;
    SettingsStore store(saves.path());
    EXPECT_FALSE(store.HasKey("a")) << c.title;
    EXPECT_FALSE(store.HasKey("FeedbackController")) << c.title;
    ASSERT_TRUE(Files::Exists(path + ".corrupt")) << c.title;
    EXPECT_EQ(Files::ReadAll(path + ".corrupt"), c.text) << c.title;
    EXPECT_TRUE(log.Contains("damaged settings file")) << c.title;
    // The next change writes a fresh file and leaves the damaged one where it was kept.
    store.SetInt("a", 3);
    // The first store is still alive here, so the 3 has to be on disk without waiting for its
    // destructor.
    EXPECT_EQ(SettingsStore(saves.path()).GetInt("a"), 3) << c.title;
    EXPECT_EQ(Files::ReadAll(path + ".corrupt"), c.text) << c.title;
  }
}

// The store only ever writes a file of its own: a link or a FIFO in its place is neither read
// (a FIFO would hold the start-up) nor written through; the first change replaces it.
TEST(SettingsStore, ALinkOrAFifoInThePlaceOfTheFileIsNeitherReadNorWrittenThrough) {
  test::TempDir outside;
  const std::string planted = outside.File("planted.json");
  for (const test::Planted kind : test::kPlantedKinds) {
    SCOPED_TRACE(test::Title(kind));
    Files::WriteAtomic(planted, "{\"a\": 5}");
    test::TempDir saves;
    const std::string path = Files::Join(saves.path(), SettingsStore::kFileName);
    test::Plant(kind, path, planted);
    SettingsStore store(saves.path());
    EXPECT_FALSE(store.HasKey("a"));
    store.SetInt("a", 3);
    EXPECT_EQ(Files::ReadAll(planted), "{\"a\": 5}");
    // symlink_status does not follow links, so a link left in place would show as a symlink even
    // if its target is a regular file.
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::regular);
    EXPECT_EQ(SettingsStore(saves.path()).GetInt("a"), 3);
    EXPECT_FALSE(Files::Exists(path + ".corrupt"));
  }
}

TEST(StorePage, HeadlessRequestsAreRecordedNeverOpened) {
  test::TestEngine engine;
  StorePage& page = engine->store_page();
  EXPECT_FALSE(page.Open("market://details?id=com.dockrun.game"));
  EXPECT_FALSE(page.Open(""));
  ASSERT_EQ(page.requests().size(), 2u);
  EXPECT_EQ(page.requests()[0], "market://details?id=com.dockrun.game");
  // With an opener (the windowed app's), the address goes to it.
  std::vector<std::string> opened;
  page.SetOpener([&](const std::string& a) {
    opened.push_back(a);
    return true;
  });
  EXPECT_TRUE(page.Open("https://example.org/dockrun"));
  // The opener accepts whatever it is given, so this false means the empty address was turned away
  // before reaching it.
  EXPECT_FALSE(page.Open(""));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/dockrun"});
}

TEST(AppLifecycle, ListenersHearOnlyChanges) {
  AppLifecycle life;
  std::vector<bool> heard;
  const int id = life.AddListener([&](bool p) { heard.push_back(p); });
  // Throws on each change it hears, so the test only gets past the next line if SetPaused lets
  // nothing escape.
  life.AddListener([](bool) { throw std::runtime_error("listener fault"); });
  life.SetPaused(true);
  life.SetPaused(true);
  life.SetPaused(false);
  // The last change comes after the removal, so it is missing from the list although paused()
  // still follows it.
  life.RemoveListener(id);
  life.SetPaused(true);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_TRUE(life.paused());
}
