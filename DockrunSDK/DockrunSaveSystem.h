#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/FrameHooks.h"

/// The player's record: progress and coins that survive restarts (two encrypted save files), and
/// the live counters the analytics events report. Read and written directly by every game part.
class DockrunSaveSystem : public engine::Component {
 public:
  static DockrunSaveSystem* instance;

  /// Persisted in "dockrun_game_data".
  struct DockrunGameData {
    int32_t level_id = 1;
    int32_t gold = 0;
    int32_t score = 0;
    int32_t count_level = 1;
    int32_t total_logintimes = 0;
    int32_t games = 0;
    int32_t coin_total = 0;
    int32_t inter_times = 0;
    int32_t reward_times = 0;
    bool is_first = false;
    void Reflect(engine::FieldVisitor& v);
  };
  /// Persisted in "dockrun_update".
  struct DockrunUpdate {
    float total_gamelength = 0;  // seconds
    bool is_purchase = false;
    std::string skin_name = "scania";
    void Reflect(engine::FieldVisitor& v);
  };
  static constexpr const char* kGameDataFile = "dockrun_game_data";
  static constexpr const char* kUpdateFile = "dockrun_update";

  /// The in-memory copies of the two records (as last read or saved).
  static std::shared_ptr<DockrunGameData> dockrun_game_data;
  static std::shared_ptr<DockrunUpdate> dockrun_update;

  // Set on the scene object.
  bool is_lock_frame = false;
  int32_t max_level = 0;
  /// The archive key of the installation's save files (8 characters), set on the scene object.
  std::string archive_key;

  // Live fields.
  int32_t level_id = 1;
  int32_t gold = 0;
  int32_t score = 0;
  int32_t count_level = 1;
  float total_gamelength = 0;
  int32_t total_logintimes = 0;
  int32_t games = 1;
  int32_t coin_total = 0;
  float login_length = 0;
  int32_t login_games = 0;
  std::string next_level_status;
  std::string level_status = "normal";
  int32_t game_num = 0;
  float progress_levelloading_load_time_start = 0;
  float progress_levelloading_load_time_end = 0;
  std::string operate_type;
  int32_t operate_times = 0;
  float operate_length = 0;
  float operate_length_start = 0;
  float operate_length_end = 0;
  int32_t crash_times = 0;
  std::string crash_type;
  std::string result;
  float game_length = 0;
  int32_t fps_count = 0;
  int32_t operate_num = 0;
  int32_t gear_num = 0;
  int32_t crash_num = 0;
  int32_t star = 0;
  std::string click_button;
  int32_t inter_times = 0;
  int32_t reward_times = 0;
  bool is_first = false;
  std::string rwtype;
  int32_t point_times = 0;
  float point_x = 0, point_y = 0, point_offset = 0;
  float average_roadoffset = 0;
  std::string click_button_rate;
  int32_t rate_star = 0;
  // Written by other parts of the game, not saved.
  int32_t retry_num = 0;
  int32_t review_num = 0;
  float game_length_start = 0;
  float game_length_end = 0;

  /// Merges the time played in this launch into the stored total and writes "dockrun_update".
  void StartUpdateData();
  /// Loads both records into the live fields and rewrites "dockrun_update".
  void UpdateData();
  /// Writes the live progress into both records, and both files at the end of the frame: however
  /// often a frame saves, each file is written once, with the last of it, and only when it changed.
  /// Without a frame to wait for (no engine running frames) the files are written at once.
  void SaveData();
  /// Writes the records SaveData left for the end of the frame now (every read of a record does
  /// first, so a read never meets an older file).
  void FlushSaves();
  /// The game record as last saved (nothing live changes).
  DockrunGameData ReadData();
  /// Resets progress (not the ad counters, nor the purchase) and saves.
  void ClearData();
  /// [is_purchase, skin_name] from "dockrun_update".
  std::pair<bool, std::string> GetPurchase();
  /// Records the purchase in "dockrun_update".
  void SetPurchase(bool is_ok, const std::string& skin_name);
  /// Clears the per-level counters at a level start.
  void LevelReportReset();
  void GameOperate(const std::string& type, float length);
  void GameCrash(const std::string& type);
  void GameFinish(const std::string& click_button_string);
  void LoginGameIncrease();
  void SetLevelID(int32_t id);
  void InitData();
  /// True when the record's file was there but could not be read in this run: the game plays from
  /// defaults and leaves that file untouched until the app restarts.
  bool IsFileHeld(const std::string& file) const { return held_files_.count(file) > 0; }

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  template <class T>
  std::shared_ptr<T> ReadOrDefault(const char* file, const std::shared_ptr<T>& fallback);
  template <class T>
  void Write(const char* file, T& record);
  // Writes one record now when SaveData left it for the end of the frame (file is kGameDataFile or kUpdateFile).
  void Flush(const char* file);
  std::set<std::string> held_files_;
  /// The records SaveData changed since the last flush.
  bool game_data_due_ = false, update_due_ = false;
  /// What this run last wrote to each file, to leave an unchanged file alone.
  std::map<std::string, std::string> written_;
  /// The end-of-frame flush, after every other step of the frame.
  engine::HookToken flush_hook_;
  static constexpr int kFlushOrder = 10000;
};
