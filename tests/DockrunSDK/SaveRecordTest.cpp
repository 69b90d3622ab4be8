/*
 * Checks saved records from the bytes on disk up to the game's own save component, and the
 * per-owner value store at the end. The SaveSystem tests write and read a small record directly
 * and expect exceptions when a file is damaged, unreadable or given bad text. The
 * DockrunSaveSystem tests go through StartUpdateData, then UpdateData, before using the fields,
 * and expect the same failures to be logged while the game plays on. A restart is played by ending
 * one Game and starting another on the same folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/ArchiveCipher.h"
#include "engine/platform/Files.h"
#include "runtime/DataSystem.h"
#include "runtime/SaveSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Planted.h"
#include "tests/support/TestEngine.h"

namespace {
constexpr const char* kKey = "KvRd7395";  // the installation default, as the start-up scene sets it

// The smallest record with a number and a text. Reflect's order is the order of the keys in the
// JSON, which the file format test compares as text, so swapping the two fields breaks it.
struct Record {
  int32_t level_id = 1;
  std::string name = "x";
  void Reflect(engine::FieldVisitor& v) {
    DOCKRUN_FIELD(v, level_id);
    DOCKRUN_FIELD(v, name);
  }
};

// One launch of the game with its save component. The engine owns the world and so the component;
// save is a plain pointer that is valid only as long as engine is.
struct Game {
  std::unique_ptr<test::TestEngine> engine;
  DockrunSaveSystem* save = nullptr;
  explicit Game(const std::string& folder = {}) { Start(folder); }
  void Start(const std::string& folder) {
    engine = std::make_unique<test::TestEngine>(0, "", folder);
    auto* g = (*engine).world().CreateGameObject("DockrunSaveSystem");
    // The object is inactive while the component is added, so the key is already set when
    // SetActive(true) brings the component to life.
    g->SetActive(false);
    save = g->AddComponent<DockrunSaveSystem>();
    save->archive_key = kKey;
    g->SetActive(true);
  }
  std::string File(const char* name) const { return SaveSystem::SavePath(name); }
  void Step(double seconds) { (*engine)->StepSeconds(seconds); }
};

TEST(SaveSystem, FilesAreTheByteOrderMarkThenBase64OfTheCipheredJson) {
  Game g;
  Record r;
  r.level_id = 1;
  SaveSystem::SaveFile("probe", r);
  const std::string bytes = engine::Files::ReadAll(g.File("probe"));
  ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // Decrypting skips the three mark bytes, which stand in front of the Base64 text and are not
  // part of it.
  EXPECT_EQ(engine::ArchiveDecrypt(bytes.substr(3), kKey), R"({"level_id":1,"name":"x"})");
  // Known answers of the cipher with the default key.
  EXPECT_EQ(engine::ArchiveEncrypt("", kKey), "E5+KVE+WRiU=");
  // Fixed answers are needed beside the round trips: if encryption and decryption changed
  // together, every round trip would still pass while files already on players' disks became
  // unreadable.
  EXPECT_EQ(engine::ArchiveEncrypt(R"({"level_id":1})", kKey), "OpAnATJErYp3IxwZ1dlVKw==");
  r.level_id = 42;
  r.name = "saved";
  SaveSystem::SaveFile("probe", r);
  // Its values, 1 and "x", differ from the saved 42 and "saved", so the checks below cannot pass
  // on the default.
  Record fallback;
  const Record back = SaveSystem::ReadFile("probe", fallback);
  EXPECT_EQ(back.level_id, 42);
  EXPECT_EQ(back.name, "saved");
  // A missing file is written from the default first.
  fallback.level_id = 9;
  EXPECT_EQ(SaveSystem::ReadFile("fresh", fallback).level_id, 9);
  EXPECT_TRUE(engine::Files::Exists(g.File("fresh")));
  EXPECT_THROW(SaveSystem::SetArchiveKey("short"), std::invalid_argument);
}

TEST(SaveSystem, ADamagedFileIsKeptAsideAndRaises) {
  Game g;
  struct Damage {
    const char* title;
    std::function<void(const std::string&)> spoil;
  } cases[] = {
      {"truncated", [](const std::string& p) { std::filesystem::resize_file(p, 10); }},
      {"random bytes", [](const std::string& p) { std::ofstream(p, std::ios::binary) << "\x01\x9f\xee garbage \x7f"; }},
      {"valid cipher, not JSON", [](const std::string& p) { std::ofstream(p) << engine::ArchiveEncrypt("not json", kKey); }},
      {"larger than any record", [](const std::string& p) { std::filesystem::resize_file(p, engine::Files::kOwnFile.max_bytes + 1); }},
  };
  // Each damage is kept beside the earlier ones: .corrupt, then .corrupt.1, .corrupt.2 ...
  const std::string aside[] = {".corrupt", ".corrupt.1", ".corrupt.2", ".corrupt.3"};
  // Each pass saves a good file under the same name and spoils it, so the copies pile up: pass 0
  // must leave .corrupt, pass 1 .corrupt.1, and so on. The order of the cases therefore matters to
  // the names.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    Record r;
    SaveSystem::SaveFile("victim", r);
    c.spoil(g.File("victim"));
    // Read before ReadFile, which moves the file away from this path.
    const std::string damaged = engine::Files::ReadAll(g.File("victim"));
    // Any exception will do, as the damages are found at different stages: decoding, parsing or
    // the size limit.
    EXPECT_ANY_THROW(SaveSystem::ReadFile("victim", r)) << c.title;
    ASSERT_TRUE(engine::Files::Exists(g.File("victim") + aside[i])) << c.title;
    EXPECT_EQ(engine::Files::ReadAll(g.File("victim") + aside[i]), damaged) << "kept as it was: " << c.title;
  }
  EXPECT_NE(engine::Files::ReadAll(g.File("victim") + ".corrupt"), engine::Files::ReadAll(g.File("victim") + ".corrupt.1"))
      << "the second damaged file did not replace the first";
}

// Running as root, permission bits do not stop a read, so things that fail for certain stand in
// for an unreadable file: a folder at the file's path (opens, every read fails) and a link that
// points at itself (every open fails, yet a rename would replace it: what a careless write destroys).
// A FIFO (whose open would wait for a writer for ever) and a link to a device that never ends are
// refused unread.
struct Unreadable {
  const char* title;
  std::function<void(const std::string&)> make;
  // Tells whether what make planted is still there. The link cases test the link itself and do not
  // follow it, so a link replaced by an ordinary file is noticed.
  std::function<bool(const std::string&)> untouched;
};
// The self-pointing link has the bare file name as its target. A relative target is resolved from
// the link's own folder, so it leads back to the link.
const Unreadable kUnreadable[] = {
    {"a folder in place of the file",
     [](const std::string& p) {
       // The file inside lets the check notice a folder that was emptied or made anew, not just
       // one that is missing.
       std::filesystem::create_directories(p);
       std::ofstream(p + "/inside") << "kept";
     },
     [](const std::string& p) { return std::filesystem::is_directory(p) && engine::Files::ReadAll(p + "/inside") == "kept"; }},
    {"a link that points at itself",
     [](const std::string& p) { std::filesystem::create_symlink(std::filesystem::path(p).filename(), p); },
     [](const std::string& p) { return std::filesystem::is_symlink(p); }},
    {"a FIFO in place of the file", [](const std::string& p) { test::Plant(test::Planted::kFifo, p, ""); },
     [](const std::string& p) { return std::filesystem::is_fifo(p); }},
    {"a link to a device that never ends", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
     [](const std::string& p) { return std::filesystem::is_symlink(p); }},
};

TEST(SaveSystem, AFileThatCannotBeReadRaisesAndIsLeftWhereItIs) {
  Game g;
  for (const Unreadable& c : kUnreadable) {
    const std::string path = g.File("locked");
    // Nothing has been saved in this test, so the folder may not exist yet, and make needs it.
    engine::Files::CreateDirectories(SaveSystem::SaveFolder());
    c.make(path);
    Record fallback;
    // This type sets a file that could not be read apart from one that was read and found damaged.
    // Only the damaged one is moved aside; this one may be perfectly good, so it stays.
    EXPECT_THROW(SaveSystem::ReadFile("locked", fallback), SaveFileUnreadable) << c.title;
    EXPECT_TRUE(c.untouched(path)) << c.title;
    // symlink_status looks at the name itself. Following it would miss a link that had been moved
    // aside, since the self-pointing one leads nowhere.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".corrupt"))) << c.title;
    // Clears the path for the next case; remove_all deletes a link and not its target, so the
    // device is not reached.
    std::filesystem::remove_all(path);
  }
}

TEST(SaveSystem, TextThatIsNotUtf8IsRefusedBeforeTheFileIsTouched) {
  Game g;
  Record r;
  r.name = "kept";
  SaveSystem::SaveFile("probe", r);
  const std::string before = engine::Files::ReadAll(g.File("probe"));
  // The texts break UTF-8 in different ways, the last by ending in the middle of a character, so a
  // check of single bytes alone would not refuse them all.
  for (const char* bad : {"caf\xE9", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ab\xE2\x82"}) {
    r.name = bad;
    // Caught by hand because the message is checked too: it must name both the field and the file,
    // or the fault could not be traced from a log.
    try {
      SaveSystem::SaveFile("probe", r);
      ADD_FAILURE() << "written: " << testing::PrintToString(std::string(bad));
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("field 'name'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("probe"), std::string::npos) << e.what();
    }
    // The earlier record must survive byte for byte, so the text has to be checked before the file
    // is opened for writing.
    EXPECT_EQ(engine::Files::ReadAll(g.File("probe")), before);
  }
  r.name = "\xC3\xA9t\xC3\xA9 \xE6\xB1\xBD\xE8\xBD\xA6 \xF0\x9F\x9A\x9A";  // two, three and four-byte forms
  SaveSystem::SaveFile("probe", r);
  Record fallback;
  EXPECT_EQ(SaveSystem::ReadFile("probe", fallback).name, r.name);
}

TEST(DockrunSaveSystem, FirstLaunchWritesDefaultsAndProgressSurvivesARestart) {
  test::TempDir folder;
  {
    // The block ends the first launch, so its engine is gone before the second one opens the same
    // folder.
    Game g(folder.path());
    g.save->StartUpdateData();
    g.save->UpdateData();
    // No frame is stepped after UpdateData, so both files must be written during loading and not
    // wait for the end of a frame.
    EXPECT_TRUE(engine::Files::Exists(g.File("dockrun_game_data")));
    EXPECT_TRUE(engine::Files::Exists(g.File("dockrun_update")));
    EXPECT_EQ(g.save->total_logintimes, 0);
    g.save->is_first = true;
    g.save->total_logintimes += 1;
    g.save->level_id = 4;
    g.save->gold = 250;
    // These 100 s go into the stored total; the second launch adds its own 2 s, which gives the
    // 102 expected at the end.
    g.Step(100);
    g.save->SaveData();
    EXPECT_EQ(g.save->ReadData().level_id, 4);
    g.save->level_id = 5;
    EXPECT_EQ(g.save->ReadData().level_id, 4) << "ReadData reads the file, not the live field";
  }
  Game again(folder.path());
  // Time passes before the record is loaded, so loading must add the stored total to this launch's
  // seconds and not replace them.
  again.Step(2);
  again.save->StartUpdateData();
  again.save->UpdateData();
  EXPECT_EQ(again.save->level_id, 4);
  EXPECT_EQ(again.save->gold, 250);
  EXPECT_EQ(again.save->total_logintimes, 1);
  EXPECT_TRUE(again.save->is_first);
  EXPECT_NEAR(again.save->total_gamelength, 102.0f, 0.1f) << "the stored total plus this launch's seconds";
}

// Clearing resets progress only. The level falls from 7 back to 1, while what was counted or
// bought is carried over into the fresh record.
TEST(DockrunSaveSystem, ClearDataKeepsAdCountersAndThePurchase) {
  Game g;
  g.save->StartUpdateData();
  g.save->UpdateData();
  g.save->inter_times = 3;
  g.save->reward_times = 2;
  g.save->level_id = 7;
  g.save->SetPurchase(true, "scania_red");
  g.save->ClearData();
  const auto record = g.save->ReadData();
  EXPECT_EQ(record.level_id, 1);
  EXPECT_EQ(record.inter_times, 3);
  EXPECT_EQ(record.reward_times, 2);
  EXPECT_EQ(g.save->GetPurchase(), (std::pair<bool, std::string>{true, "scania_red"}));
}

TEST(DockrunSaveSystem, SetPurchaseWritesTheStoredPlayTimeNotTheLiveOne) {
  Game g;
  g.save->StartUpdateData();
  g.save->UpdateData();
  // Puts the live play time 600 s ahead of the stored total of 0, so the two can be told apart in
  // the file.
  g.Step(600);
  g.save->SetPurchase(true, "volvo_blue");
  SaveSystem::ReadFile("dockrun_update", *DockrunSaveSystem::dockrun_update);
  EXPECT_NEAR(DockrunSaveSystem::dockrun_update->total_gamelength, 0.0f, 0.1f);
  // Unlike SetPurchase, SaveData takes the live play time. The frame stepped next adds a sixtieth
  // of a second, well within the tolerance of 0.5.
  g.save->SaveData();
  g.Step(1.0 / 60);  // written at the end of the frame
  EXPECT_NEAR(SaveSystem::ReadFile("dockrun_update", *DockrunSaveSystem::dockrun_update).total_gamelength, 600.0f, 0.5f);
}

TEST(DockrunSaveSystem, AFrameWritesWhatItSavedOnceAtItsEndAndAnUnchangedRecordNotAtAll) {
  // A write replaces the file by a rename, so a new inode tells a write.
  const auto inode = [](const std::string& path) {
    // The new file is made while the old one still exists, so the two cannot share an inode
    // number. That holds across one write only: a freed number may come back later, so each check
    // compares with the state just before it. A missing file gives -1.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_ino) : -1LL;
  };
  test::TempDir folder;
  {
    Game g(folder.path());
    g.save->StartUpdateData();
    g.save->UpdateData();
    // Ends a frame first, so that a write still waiting from start-up is not taken for one of the
    // saves below.
    g.Step(1.0 / 60);
    const long long game_data = inode(g.File("dockrun_game_data")), update = inode(g.File("dockrun_update"));
    g.save->level_id = 4;
    g.save->SaveData();
    g.save->gold = 30;
    g.save->SaveData();
    EXPECT_EQ(inode(g.File("dockrun_game_data")), game_data) << "not yet: the frame goes on";
    g.Step(1.0 / 60);
    EXPECT_NE(inode(g.File("dockrun_game_data")), game_data);
    EXPECT_NE(inode(g.File("dockrun_update")), update);
    const DockrunSaveSystem::DockrunGameData stored = SaveSystem::ReadFile("dockrun_game_data", *DockrunSaveSystem::dockrun_game_data);
    EXPECT_EQ(stored.level_id, 4);
    EXPECT_EQ(stored.gold, 30) << "the last save of the frame";
    // Saved again unchanged: the progress file stays as it is; the play time moved on.
    const long long written = inode(g.File("dockrun_game_data")), played = inode(g.File("dockrun_update"));
    // Only the progress record is unchanged. The other one holds the play time, which grew by the
    // last frame, so it has to be written again.
    g.save->SaveData();
    g.Step(1.0 / 60);
    EXPECT_EQ(inode(g.File("dockrun_game_data")), written);
    EXPECT_NE(inode(g.File("dockrun_update")), played);
    // A read within the frame sees what was saved in it, and a save the frame never ended is kept.
    g.save->level_id = 5;
    g.save->SaveData();
    EXPECT_EQ(g.save->ReadData().level_id, 5);
    // No frame is stepped after this save. Level 6 can reach the file only when the Game is torn
    // down at the end of the block, and the next launch looks for it.
    g.save->level_id = 6;
    g.save->SaveData();
  }
  Game again(folder.path());
  again.save->StartUpdateData();
  again.save->UpdateData();
  EXPECT_EQ(again.save->level_id, 6);
}

TEST(DockrunSaveSystem, ACorruptRecordStartsTheGameFromDefaultsAndKeepsTheBadFile) {
  test::TempDir folder;
  {
    Game g(folder.path());
    g.save->StartUpdateData();
    g.save->UpdateData();
    g.save->level_id = 9;
    // Still waiting when the block ends; closing the Game writes it, so the file cut below holds
    // level 9 and a 1 read later can only be the default.
    g.save->SaveData();
  }
  const std::string path = folder.path() + "/Save/dockrun_game_data";
  // Seven bytes keep the three of the mark and four characters of Base64, so the file still starts
  // like a real one.
  std::filesystem::resize_file(path, 7);
  // Capturing starts before the launch, as the error is logged while the record loads.
  test::LogCapture log;
  Game again(folder.path());
  again.save->StartUpdateData();
  again.save->UpdateData();
  EXPECT_EQ(again.save->level_id, 1);
  EXPECT_TRUE(log.Contains("dockrun_game_data' unreadable, starting from defaults", engine::Log::Level::Error));
  EXPECT_TRUE(engine::Files::Exists(path + ".corrupt"));
  EXPECT_EQ(again.save->ReadData().level_id, 1) << "a fresh default record is in place";
}

// A record that cannot be read may still be good, so the game holds it: it plays on defaults in
// memory and leaves the path alone for the whole run. Holding is per file, so the other record is
// still saved.
TEST(DockrunSaveSystem, AnUnreadableRecordPlaysFromDefaultsAndIsNeverWrittenOver) {
  for (const Unreadable& c : kUnreadable) {
    // Declared before the Games, so it is destroyed after them, and a write made while a Game
    // closes still finds its folder.
    test::TempDir folder;
    {
      Game g(folder.path());
      g.save->StartUpdateData();
      g.save->UpdateData();
    }
    const std::string path = folder.path() + "/Save/dockrun_game_data";
    // The first launch left a good record here, which has to go before make can put something else
    // at the path.
    std::filesystem::remove(path);
    c.make(path);
    test::LogCapture log;
    Game again(folder.path());
    again.save->StartUpdateData();
    again.save->UpdateData();
    EXPECT_EQ(again.save->level_id, 1) << c.title;
    EXPECT_TRUE(again.save->IsFileHeld(DockrunSaveSystem::kGameDataFile)) << c.title;
    EXPECT_FALSE(again.save->IsFileHeld(DockrunSaveSystem::kUpdateFile)) << c.title;
    EXPECT_TRUE(log.Contains("dockrun_game_data' cannot be read, playing from defaults", engine::Log::Level::Error)) << c.title;
    again.save->level_id = 6;
    // SaveData and ClearData both write this record in a normal run, so each has to respect the
    // hold.
    again.save->SaveData();
    again.save->ClearData();
    EXPECT_TRUE(c.untouched(path)) << c.title;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".corrupt"))) << c.title;
    // The 1 comes from memory: ClearData put the level back from 6, and ReadData answers from
    // there since the file cannot be read.
    EXPECT_EQ(again.save->ReadData().level_id, 1) << "the held record reads as this run's copy: " << c.title;
    again.save->SetPurchase(true, "volvo_blue");
    EXPECT_EQ(again.save->GetPurchase().second, "volvo_blue") << "the other record is saved as usual: " << c.title;
  }
}

TEST(DockrunSaveSystem, TextThatIsNotUtf8LeavesTheSavedRecordAsItWas) {
  Game g;
  g.save->StartUpdateData();
  g.save->UpdateData();
  g.save->SetPurchase(true, "scania_red");
  test::LogCapture log;
  // SaveFile raises on such text, but here the error ends in the log, so the caller is not
  // interrupted. The earlier purchase stays in the file.
  g.save->SetPurchase(true, "scania_\xFF");
  EXPECT_TRUE(log.Contains("field 'skin_name': text is not valid UTF-8", engine::Log::Level::Error));
  EXPECT_EQ(SaveSystem::ReadFile("dockrun_update", *DockrunSaveSystem::dockrun_update).skin_name, "scania_red");
  EXPECT_FALSE(engine::Files::Exists(g.File("dockrun_update") + ".corrupt")) << "nothing was reset";
}

// A leftover temporary file must neither be taken for the record nor get in the way of reading it.
TEST(DockrunSaveSystem, AWriteInterruptedBeforeItsRenameLeavesTheRecordReadable) {
  Game g;
  g.save->StartUpdateData();
  g.save->UpdateData();
  g.save->level_id = 3;
  g.save->SaveData();
  // What a crash between writing the temporary file and the rename leaves behind.
  std::ofstream(g.File("dockrun_game_data") + ".tmp") << "half a rec";
  EXPECT_EQ(g.save->ReadData().level_id, 3);
}

TEST(DataSystem, ValuesPerOwnerWithTypedReads) {
  test::TestEngine engine;
  auto* data = engine.world().CreateGameObject("DataSystem")->AddComponent<DataSystem>();
  // Any component can serve as an owner; a second DataSystem is used only because the type is at
  // hand.
  auto* owner = engine.world().CreateGameObject("owner")->AddComponent<DataSystem>();
  EXPECT_FALSE(data->IsDataExist(owner));
  auto loose = data->GetData(owner);
  (*loose)["x"] = Variant(int32_t{1});
  EXPECT_FALSE(data->IsDataExist(owner)) << "a map handed out for a missing owner is not stored";
  data->SetData(owner, "flag", Variant(true));
  data->SetData(owner, "count", Variant(int32_t{5}));
  EXPECT_EQ(data->GetDataInt(owner, "count", 0), 5);
  EXPECT_EQ(data->GetDataInt(owner, "missing", 7), 7);
  // The default covers a missing key only. A value of another type raises, so a mistaken key is
  // not hidden behind a plausible 0.
  EXPECT_THROW(data->GetDataInt(owner, "flag", 0), std::invalid_argument);
  auto live = data->GetData(owner);
  // Removing drops the owner's entry but not the map itself, which the pointer taken before keeps
  // alive with flag and count in it.
  data->RemoveData(owner);
  EXPECT_EQ(live->size(), 2u) << "a map already handed out keeps its values";
  data->SetData(owner, "a", Variant(1.5f));
  auto cleared = data->GetData(owner);
  // Clearing empties the map in place, so a holder sees its values vanish. This is the difference
  // from RemoveData above.
  data->ClearData(owner);
  EXPECT_TRUE(cleared->empty());
  EXPECT_FALSE(data->IsDataExist(owner, "a"));
}
}  // namespace
