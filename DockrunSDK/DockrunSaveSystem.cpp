#include "DockrunSDK/DockrunSaveSystem.h"

#include "DockrunSDK/LevelRange.h"
#include "engine/frame_loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Clock.h"
#include "engine/platform/Files.h"
#include "runtime/SaveSystem.h"

DockrunSaveSystem* DockrunSaveSystem::instance = nullptr;
// Created at program start, so code that reads the records before Awake finds defaults instead of
// a null pointer.
std::shared_ptr<DockrunSaveSystem::DockrunGameData> DockrunSaveSystem::dockrun_game_data =
    std::make_shared<DockrunSaveSystem::DockrunGameData>();
std::shared_ptr<DockrunSaveSystem::DockrunUpdate> DockrunSaveSystem::dockrun_update =
    std::make_shared<DockrunSaveSystem::DockrunUpdate>();

void DockrunSaveSystem::DockrunGameData::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, level_id);
  DOCKRUN_FIELD(v, gold);
  DOCKRUN_FIELD(v, score);
  DOCKRUN_FIELD(v, count_level);
  DOCKRUN_FIELD(v, total_logintimes);
  DOCKRUN_FIELD(v, games);
  DOCKRUN_FIELD(v, coin_total);
  DOCKRUN_FIELD(v, inter_times);
  DOCKRUN_FIELD(v, reward_times);
  DOCKRUN_FIELD(v, is_first);
}

void DockrunSaveSystem::DockrunUpdate::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, total_gamelength);
  DOCKRUN_FIELD(v, is_purchase);
  DOCKRUN_FIELD(v, skin_name);
}

engine::ParentFieldsReflected DockrunSaveSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, is_lock_frame);
  DOCKRUN_FIELD(v, max_level);
  DOCKRUN_FIELD(v, archive_key);
  return parents;
}

void DockrunSaveSystem::Awake() {
  instance = this;
  // The class-wide copies start as the defaults for each record's owner.
  dockrun_game_data = std::make_shared<DockrunGameData>();
  dockrun_update = std::make_shared<DockrunUpdate>();
  if (!archive_key.empty()) {
    try {
      SaveSystem::SetArchiveKey(archive_key);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("save files are off: ") + e.what());
    }
  }
  if (engine::Engine* e = engine::Engine::Current()) {
    if (is_lock_frame) e->SetTargetFrameRate(60);
    // Last in the frame: whatever the frame saved, and drew as saved, is on disk when it ends.
    flush_hook_ = e->hooks().Add(engine::FramePhase::EndOfFrame, kFlushOrder, [this] { FlushSaves(); });
  }
  login_games = 0;
}

void DockrunSaveSystem::OnDestroy() {
  FlushSaves();
  flush_hook_.Reset();
  if (instance == this) instance = nullptr;
}

void DockrunSaveSystem::Update() {
  // Real time: the settings panel's pause (time scale 0) still counts as time the app ran.
  const float dt = engine::Time::unscaled_delta_time();
  login_length += dt;
  total_gamelength += dt;
  // Frames, not a rate: ProgressResult divides the count by the level's duration.
  fps_count += 1;
}

template <class T>
std::shared_ptr<T> DockrunSaveSystem::ReadOrDefault(const char* file, const std::shared_ptr<T>& fallback) {
  Flush(file);
  // A held file is not read again: this run goes on from the record it started with.
  if (IsFileHeld(file)) return std::make_shared<T>(*fallback);
  try {
    return std::make_shared<T>(SaveSystem::ReadFile(file, *fallback));
  } catch (const SaveFileUnreadable& e) {
    // The player's progress may well be in there: play from defaults, never write over it.
    held_files_.insert(file);
    engine::Log::Error(std::string("save file '") + file + "' cannot be read, playing from defaults and not saving it in this run: " + e.what());
    return std::make_shared<T>();
  } catch (const std::exception& e) {
    // A damaged file never stops the game: it is kept aside and the game goes on from the defaults.
    engine::Log::Error(std::string("save file '") + file + "' unreadable, starting from defaults: " + e.what());
    auto fresh = std::make_shared<T>();
    Write(file, *fresh);
    return fresh;
  }
}

template <class T>
void DockrunSaveSystem::Write(const char* file, T& record) {
  if (IsFileHeld(file)) return;
  // The write is atomic: when it fails the previous file is still whole, so the game goes on.
  try {
    std::string json = SaveSystem::RecordJson(file, record);
    std::string& last = written_[file];
    if (json == last && engine::Files::Exists(SaveSystem::SavePath(file))) return;
    SaveSystem::SaveJson(file, json);
    last = std::move(json);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("save file '") + file + "' not written: " + e.what());
  }
}

// Adds this launch's seconds to the stored ones: 100 stored and 20 live make 120 in both. Call it
// once, and before UpdateData, because afterwards the live total already contains the stored time
// and would be added on top of it again.
void DockrunSaveSystem::StartUpdateData() {
  dockrun_update = ReadOrDefault(kUpdateFile, dockrun_update);
  dockrun_update->total_gamelength += total_gamelength;
  total_gamelength = dockrun_update->total_gamelength;
  Write(kUpdateFile, *dockrun_update);
}

namespace {
// A damaged or edited record may hold any number: level 0 would build nothing and a huge one would
// grow the level list until memory ran out, on every start.
DockrunSaveSystem::DockrunGameData& WithPlayableLevel(DockrunSaveSystem::DockrunGameData& record) {
  const int32_t saved = record.level_id;
  if (saved >= LevelRange::kFirst && saved <= LevelRange::kLast) return record;
  record.level_id = saved < LevelRange::kFirst ? LevelRange::kFirst : LevelRange::kLast;
  engine::Log::Error(std::string("save file '") + DockrunSaveSystem::kGameDataFile + "': level_id " + std::to_string(saved) +
                     " is outside the levels " + std::to_string(LevelRange::kFirst) + " to " +
                     std::to_string(LevelRange::kLast) + ", playing level " + std::to_string(record.level_id));
  return record;
}
}  // namespace

void DockrunSaveSystem::UpdateData() {
  dockrun_game_data = ReadOrDefault(kGameDataFile, dockrun_game_data);
  WithPlayableLevel(*dockrun_game_data);
  const DockrunGameData& d = *dockrun_game_data;
  level_id = d.level_id;
  gold = d.gold;
  score = d.score;
  count_level = d.count_level;
  total_logintimes = d.total_logintimes;
  games = d.games;
  coin_total = d.coin_total;
  inter_times = d.inter_times;
  reward_times = d.reward_times;
  is_first = d.is_first;
  dockrun_update = ReadOrDefault(kUpdateFile, dockrun_update);
  total_gamelength = dockrun_update->total_gamelength;
  Write(kUpdateFile, *dockrun_update);
}

void DockrunSaveSystem::SaveData() {
  DockrunGameData& d = *dockrun_game_data;
  d.level_id = level_id;
  d.gold = gold;
  d.score = score;
  d.count_level = count_level;
  d.total_logintimes = total_logintimes;
  d.games = games;
  d.coin_total = coin_total;
  d.inter_times = inter_times;
  d.reward_times = reward_times;
  d.is_first = is_first;
  dockrun_update->total_gamelength = total_gamelength;
  game_data_due_ = update_due_ = true;
  if (!flush_hook_.active()) FlushSaves();
}

void DockrunSaveSystem::FlushSaves() {
  Flush(kGameDataFile);
  Flush(kUpdateFile);
}

void DockrunSaveSystem::Flush(const char* file) {
  const std::string_view name = file;
  if (name == kGameDataFile && game_data_due_) {
    game_data_due_ = false;
    Write(kGameDataFile, *dockrun_game_data);
  } else if (name == kUpdateFile && update_due_) {
    update_due_ = false;
    Write(kUpdateFile, *dockrun_update);
  }
}

DockrunSaveSystem::DockrunGameData DockrunSaveSystem::ReadData() {
  // Saved in this frame: the record the file holds once the frame ends, so no write is needed now.
  if (game_data_due_) {
    DockrunGameData saved = *dockrun_game_data;
    return WithPlayableLevel(saved);
  }
  return WithPlayableLevel(*ReadOrDefault(kGameDataFile, dockrun_game_data));
}

// Levels count from 1, hence the two ones among the zeros. Saving at once brings the records in
// line with the live fields.
void DockrunSaveSystem::ClearData() {
  is_first = false;
  login_length = 0;
  login_games = 0;
  games = 0;
  coin_total = 0;
  level_id = 1;
  gold = 0;
  score = 0;
  count_level = 1;
  total_gamelength = 0;
  total_logintimes = 0;
  SaveData();
}

// The purchase has no live field, so the shared record is refreshed from the file; the live play
// time stays as it is.
std::pair<bool, std::string> DockrunSaveSystem::GetPurchase() {
  dockrun_update = ReadOrDefault(kUpdateFile, dockrun_update);
  return {dockrun_update->is_purchase, dockrun_update->skin_name};
}

void DockrunSaveSystem::SetPurchase(bool is_ok, const std::string& skin_name) {
  // Reads first so that the stored play time goes back unchanged beside the new purchase; the live
  // total is not written here.
  dockrun_update = ReadOrDefault(kUpdateFile, dockrun_update);
  dockrun_update->skin_name = skin_name;
  dockrun_update->is_purchase = is_ok;
  Write(kUpdateFile, *dockrun_update);
}

// Run it after the previous level's results are sent, since it wipes them. The road point, average
// offset, ad and rating fields are left alone and carry over into the next level.
void DockrunSaveSystem::LevelReportReset() {
  operate_times = 0;
  operate_length = operate_length_start = operate_length_end = 0;
  crash_times = 0;
  fps_count = 0;
  operate_num = gear_num = crash_num = star = 0;
  operate_type.clear();
  crash_type.clear();
  result.clear();
  click_button.clear();
  is_first = false;
  game_length = engine::Time::realtime_since_startup();
}

// Type and length keep only the latest operation while operate_times counts them; operate_num is a
// separate figure that is not touched here.
void DockrunSaveSystem::GameOperate(const std::string& type, float length) {
  operate_type = type;
  operate_length = length;
  operate_times += 1;
}

void DockrunSaveSystem::GameCrash(const std::string& type) {
  crash_type = type;
  crash_times += 1;
}

void DockrunSaveSystem::GameFinish(const std::string& click_button_string) { click_button = click_button_string; }
void DockrunSaveSystem::LoginGameIncrease() { login_games += 1; }
// Changes the live field alone; the file and the level sent with events follow at the next
// SaveData.
void DockrunSaveSystem::SetLevelID(int32_t id) { level_id = id; }
void DockrunSaveSystem::InitData() { login_games = 0; }
