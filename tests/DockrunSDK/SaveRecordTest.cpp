#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/ArchiveCipher.h"
#include "engine/platform/Files.h"
#include "runtime/DataSystem.h"
#include "runtime/SaveSystem.h"
#include "tests/support/TestEngine.h"

namespace {
constexpr const char* kKey = "KvRd7395";  // the installation default, as the start-up scene sets it

struct Record {
  int32_t level_id = 1;
  std::string name = "x";
  void Reflect(engine::FieldVisitor& v) {
    DOCKRUN_FIELD(v, level_id);
    DOCKRUN_FIELD(v, name);
  }
};

struct Game {
  std::unique_ptr<test::TestEngine> engine;
  DockrunSaveSystem* save = nullptr;
  explicit Game(const std::string& folder = {}) { Start(folder); }
  void Start(const std::string& folder) {
    engine = std::make_unique<test::TestEngine>(0, "", folder);
    auto* g = (*engine).world().CreateGameObject("DockrunSaveSystem");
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
  EXPECT_EQ(engine::ArchiveDecrypt(bytes.substr(3), kKey), R"({"level_id":1,"name":"x"})");
  // Known answers of the cipher with the default key.
  EXPECT_EQ(engine::ArchiveEncrypt("", kKey), "E5+KVE+WRiU=");
  EXPECT_EQ(engine::ArchiveEncrypt(R"({"level_id":1})", kKey), "OpAnATJErYp3IxwZ1dlVKw==");
  r.level_id = 42;
  r.name = "saved";
  SaveSystem::SaveFile("probe", r);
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
  };
  for (const auto& c : cases) {
    Record r;
    SaveSystem::SaveFile("victim", r);
    c.spoil(g.File("victim"));
    const std::string damaged = engine::Files::ReadAll(g.File("victim"));
    EXPECT_ANY_THROW(SaveSystem::ReadFile("victim", r)) << c.title;
    ASSERT_TRUE(engine::Files::Exists(g.File("victim") + ".corrupt")) << c.title;
    EXPECT_EQ(engine::Files::ReadAll(g.File("victim") + ".corrupt"), damaged) << "kept as it was: " << c.title;
    std::filesystem::remove(g.File("victim") + ".corrupt");
  }
}

TEST(DockrunSaveSystem, FirstLaunchWritesDefaultsAndProgressSurvivesARestart) {
  test::TempDir folder;
  {
    Game g(folder.path());
    g.save->StartUpdateData();
    g.save->UpdateData();
    EXPECT_TRUE(engine::Files::Exists(g.File("dockrun_game_data")));
    EXPECT_TRUE(engine::Files::Exists(g.File("dockrun_update")));
    EXPECT_EQ(g.save->total_logintimes, 0);
    g.save->is_first = true;
    g.save->total_logintimes += 1;
    g.save->level_id = 4;
    g.save->gold = 250;
    g.Step(100);
    g.save->SaveData();
    EXPECT_EQ(g.save->ReadData().level_id, 4);
    g.save->level_id = 5;
    EXPECT_EQ(g.save->ReadData().level_id, 4) << "ReadData reads the file, not the live field";
  }
  Game again(folder.path());
  again.Step(2);
  again.save->StartUpdateData();
  again.save->UpdateData();
  EXPECT_EQ(again.save->level_id, 4);
  EXPECT_EQ(again.save->gold, 250);
  EXPECT_EQ(again.save->total_logintimes, 1);
  EXPECT_TRUE(again.save->is_first);
  EXPECT_NEAR(again.save->total_gamelength, 102.0f, 0.1f) << "the stored total plus this launch's seconds";
}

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
  g.Step(600);
  g.save->SetPurchase(true, "volvo_blue");
  SaveSystem::ReadFile("dockrun_update", *DockrunSaveSystem::dockrun_update);
  EXPECT_NEAR(DockrunSaveSystem::dockrun_update->total_gamelength, 0.0f, 0.1f);
  g.save->SaveData();
  EXPECT_NEAR(SaveSystem::ReadFile("dockrun_update", *DockrunSaveSystem::dockrun_update).total_gamelength, 600.0f, 0.5f);
}

TEST(DockrunSaveSystem, ACorruptRecordStartsTheGameFromDefaultsAndKeepsTheBadFile) {
  test::TempDir folder;
  {
    Game g(folder.path());
    g.save->StartUpdateData();
    g.save->UpdateData();
    g.save->level_id = 9;
    g.save->SaveData();
  }
  const std::string path = folder.path() + "/Save/dockrun_game_data";
  std::filesystem::resize_file(path, 7);
  engine::LogCapture log;
  Game again(folder.path());
  again.save->StartUpdateData();
  again.save->UpdateData();
  EXPECT_EQ(again.save->level_id, 1);
  EXPECT_TRUE(log.Contains("dockrun_game_data' unreadable, starting from defaults", engine::Log::Level::Error));
  EXPECT_TRUE(engine::Files::Exists(path + ".corrupt"));
  EXPECT_EQ(again.save->ReadData().level_id, 1) << "a fresh default record is in place";
}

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
  auto* owner = engine.world().CreateGameObject("owner")->AddComponent<DataSystem>();
  EXPECT_FALSE(data->IsDataExist(owner));
  auto loose = data->GetData(owner);
  (*loose)["x"] = Variant(int32_t{1});
  EXPECT_FALSE(data->IsDataExist(owner)) << "a map handed out for a missing owner is not stored";
  data->SetData(owner, "flag", Variant(true));
  data->SetData(owner, "count", Variant(int32_t{5}));
  EXPECT_EQ(data->GetDataInt(owner, "count", 0), 5);
  EXPECT_EQ(data->GetDataInt(owner, "missing", 7), 7);
  EXPECT_THROW(data->GetDataInt(owner, "flag", 0), std::invalid_argument);
  auto live = data->GetData(owner);
  data->RemoveData(owner);
  EXPECT_EQ(live->size(), 2u) << "a map already handed out keeps its values";
  data->SetData(owner, "a", Variant(1.5f));
  auto cleared = data->GetData(owner);
  data->ClearData(owner);
  EXPECT_TRUE(cleared->empty());
  EXPECT_FALSE(data->IsDataExist(owner, "a"));
}
}  // namespace
