// Three levels played through as a player plays them, on one save: a win, a defeat and a retry,
// and a revive. The analytics JSON lines the attribution and social stand-ins leave behind are the
// record of the play: every event the game fires, in order, with its parameters.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "tests/play/PlayHarness.h"
#include "tests/support/TestEngine.h"

namespace {
using nlohmann::ordered_json;

struct Event {
  std::string name;
  std::map<std::string, std::string> params;
  std::vector<std::string> keys;
  const std::string& operator[](const std::string& key) const { return params.at(key); }
};

std::vector<Event> ReadEvents(const std::string& file, const char* name_key, const char* params_key) {
  std::vector<Event> events;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const ordered_json j = ordered_json::parse(line);
    Event e{j[name_key].get<std::string>(), {}, {}};
    for (const auto& [k, v] : j[params_key].items()) {
      e.params[k] = v.get<std::string>();
      e.keys.push_back(k);
    }
    events.push_back(std::move(e));
  }
  return events;
}

void Ram(test::PlayHarness& play) {
  for (int i = 0; i < 10 && play.CountSent("game_defeat") == 0; ++i) {
    play.Drive(270, 2.5);
    if (play.CountSent("game_defeat")) break;
    play.SwitchGear();
    play.Drive(-270, 1.5);
    if (play.CountSent("game_defeat")) break;
    play.SwitchGear();
  }
}

// The game's event names by attribution token, from the shipped token table.
std::map<std::string, std::string> NamesByToken() {
  const std::string key = "config/adjust_config.json";
  const ordered_json table = ordered_json::parse(engine::Files::ReadAll(test::GameDataDir() + "/" + key));
  std::map<std::string, std::string> names;
  for (const auto& t : table["tokens"]) names[t["token"].get<std::string>()] = t["name"].get<std::string>();
  return names;
}

const std::vector<std::string> kDefaultKeys = {"version", "device_id", "device_name", "total_gamelength",
                                               "total_logintimes", "games", "level", "level_status", "game_num",
                                               "coin_total", "login_length", "login_games", "coin_current"};

// The record of a play read back: finds events in order, each after the one found before.
struct Record {
  std::vector<Event> events;
  size_t at = 0;
  // The next event of that name (after the last one found) whose parameters include `with`.
  const Event& Next(const std::string& name, const std::map<std::string, std::string>& with = {}) {
    for (size_t i = at; i < events.size(); ++i) {
      if (events[i].name != name) continue;
      bool match = true;
      for (const auto& [k, v] : with) match = match && events[i].params.count(k) && events[i].params.at(k) == v;
      if (!match) continue;
      at = i + 1;
      return events[i];
    }
    std::string wanted = name;
    for (const auto& [k, v] : with) wanted += " " + k + "=" + v;
    throw std::runtime_error("no " + wanted + " after event " + std::to_string(at));
  }
  // The events of that name between two positions of the record.
  std::vector<const Event*> Between(const std::string& name, size_t from, size_t to) const {
    std::vector<const Event*> out;
    for (size_t i = from; i < to && i < events.size(); ++i)
      if (events[i].name == name) out.push_back(&events[i]);
    return out;
  }
};

float Number(const Event& e, const std::string& key) { return std::stof(e[key]); }

TEST(AnalyticsPlay, AWinADefeatWithARetryAndAReviveLeaveEveryEventInOrderWithItsParametersForBothServices) {
  test::TempDir save;
  const std::vector<std::string> recorded = {"game_win", "game_defeat"};
  {
    // First launch: level 1 won with a little weaving, on to level 2, lost there by ramming and retried.
    test::PlayHarness play(1, recorded, save.path());
    ASSERT_TRUE(play.WaitForLevel());
    play.Drive(8, 1.0);
    play.HoldWheel(-4, 6);
    play.Release();
    ASSERT_TRUE(play.WaitForPanel("victory_panel", 15));
    play.Press("victory_panel", "btn_next");
    play.WatchAdAndClose(3);
    ASSERT_TRUE(play.WaitForLevel(20));
    ASSERT_EQ(play.Level(), 2);
    Ram(play);
    ASSERT_TRUE(play.WaitForPanel("defeat_panel"));
    play.Press("defeat_panel", "btn_retry");
    play.WatchAdAndClose(3);
    ASSERT_TRUE(play.WaitForLevel(20));
    play.Wait(0.5);
  }
  {
    // Second launch on the same save: level 4 lost by time and revived for an ad.
    test::PlayHarness play(4, recorded, save.path());
    ASSERT_TRUE(play.WaitForLevel());
    play.Drive(0, 0.8);
    ASSERT_TRUE(play.WaitFor([&] { return play.CountSent("game_defeat") > 0; }, 100));
    ASSERT_TRUE(play.WaitForPanel("defeat_panel"));
    play.Press("defeat_panel", "btn_revive");
    ASSERT_TRUE(play.WatchAdAndClose());
    ASSERT_TRUE(play.WaitForLevel(15));
    play.Drive(0, 1.0);
    play.Wait(0.5);
  }

  // Both services were handed every event with the same parameters in the same order; the
  // attribution service knows them by token.
  const auto social = ReadEvents(save.File("analytics/social_events.jsonl"), "event_name", "parameters");
  auto attribution = ReadEvents(save.File("analytics/attribution_events.jsonl"), "event_token", "callback_parameters");
  const auto names = NamesByToken();
  for (Event& e : attribution) {
    ASSERT_TRUE(names.count(e.name)) << "unmapped token " << e.name;
    e.name = names.at(e.name);
  }
  ASSERT_EQ(attribution.size(), social.size());
  for (size_t i = 0; i < social.size(); ++i) {
    ASSERT_EQ(attribution[i].name, social[i].name) << "event " << i;
    EXPECT_EQ(attribution[i].keys, social[i].keys) << social[i].name;
    EXPECT_EQ(attribution[i].params, social[i].params) << social[i].name;
    ASSERT_GE(social[i].keys.size(), kDefaultKeys.size()) << social[i].name;
    EXPECT_EQ(std::vector<std::string>(social[i].keys.begin(), social[i].keys.begin() + kDefaultKeys.size()), kDefaultKeys)
        << social[i].name << " starts with the default set";
  }

  Record r{social};
  try {
    // Launch 1, level 1: the first launch, the login, the level, the first press, the drive.
    r.Next("gvra_pub_progress_res", {{"status", "ok"}});
    r.Next("gvra_pri_progress_login", {{"status", "ok"}, {"total_logintimes", "1"}});
    r.Next("gvra_pub_progress_levelloading", {{"level", "1"}});
    const size_t level_1 = r.at;
    r.Next("gvra_pub_progress_start");
    r.Next("gvra_pri_game_operate", {{"operate_type", "steering"}, {"operate_times", "1"}});
    const Event& first_point = r.Next("gvra_pri_game_roadpoint", {{"point_times", "1"}});
    EXPECT_NEAR(Number(first_point, "point_y"), 2, 0.1f) << "two units up the lane";
    const Event& win = r.Next("gvra_pub_progress_result", {{"result", "victory"}, {"health", "3"}});
    // The mean offset from level 1's reference route is the mean of the samples reported.
    const auto samples = r.Between("gvra_pri_game_roadpoint", level_1, r.at);
    ASSERT_GE(samples.size(), 8u);
    float sum = 0;
    for (const Event* s : samples) {
      EXPECT_LT(Number(*s, "point_offset"), 5) << "driven near the recorded route";
      sum += Number(*s, "point_offset");
    }
    const float mean = Number(win, "average_roadoffset");
    EXPECT_NEAR(mean, sum / samples.size(), 0.002f);
    EXPECT_GT(mean, 0.01f) << "the weave strays from the straight reference";
    EXPECT_EQ(win["average_roadoffset"].size(), std::string("0.000").size()) << "three decimals";
    EXPECT_EQ(win["star"], "3");
    r.Next("gvra_pub_progress_finish", {{"click_button", "continue"}});

    // Level 2: lost by ramming, retried (an interstitial is asked for as the retry starts).
    r.Next("gvra_pub_progress_levelloading", {{"level", "2"}});
    r.Next("gvra_pub_progress_start");
    r.Next("gvra_pri_game_crash", {{"crash_times", "1"}});
    const Event& loss = r.Next("gvra_pub_progress_result", {{"result", "fail"}, {"health", "0"}});
    EXPECT_LT(Number(loss, "average_roadoffset"), 999) << "measured against level 2's route";
    r.Next("gvra_pub_ad_inter", {{"inter_type", "retry"}});
    r.Next("gvra_pub_progress_finish", {{"click_button", "retry"}});
    r.Next("gvra_pub_progress_levelloading", {{"level", "2"}, {"level_status", "retry"}});

    // Launch 2, level 4: no first-launch event again; lost by time, revived for a rewarded ad.
    r.Next("gvra_pri_progress_login", {{"total_logintimes", "2"}});
    r.Next("gvra_pub_progress_levelloading", {{"level", "4"}});
    r.Next("gvra_pub_progress_start");
    r.Next("gvra_pub_progress_result", {{"result", "fail"}, {"health", "3"}});
    r.Next("gvra_pub_ad_reward", {{"rwtype", "review"}});
    r.Next("gvra_pub_progress_finish", {{"click_button", "review"}});
  } catch (const std::exception& e) {
    std::string all;
    for (size_t i = 0; i < social.size(); ++i) {
      all += std::to_string(i) + " " + social[i].name;
      for (const char* k : {"level", "result", "click_button", "inter_type", "rwtype", "point_times", "operate_type"})
        if (social[i].params.count(k)) all += std::string(" ") + k + "=" + social[i].params.at(k);
      all += "\n";
    }
    FAIL() << e.what() << "\n" << all;
  }
  const std::string record = engine::Files::ReadAll(save.File("analytics/social_events.jsonl"));
  EXPECT_EQ(record.find("\"gvra_pub_progress_res\"", record.find("gvra_pri_progress_login")), std::string::npos)
      << "the first-launch event comes once";
}
}  // namespace
