/*
 * Sends gameplay events through the report system and checks what comes out by two routes: the
 * text each event leaves in the captured log, and the name and parameter list handed to a service
 * registered with the BehaviorSystem facade. The fixture puts the save and report components on
 * one object; tests set fields on the save component, send an event and read the newest log entry
 * split into lines. Keys are compared as sequences, so their order is part of what is checked.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {
// Overrides only the decimal point. Once it sits in the global locale, a stream that picks that
// locale up prints 1.235 as 1,235, which is how a careless formatter would show itself.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

struct Reporting {
  test::TestEngine engine;
  DockrunSaveSystem* save;
  DockrunReportSystem* report;
  // Declared after the engine, so it is constructed before the constructor body creates the
  // components and is destroyed before the engine.
  test::LogCapture log;
  Reporting() {
    auto* g = engine.world().CreateGameObject("Dockrun");
    save = g->AddComponent<DockrunSaveSystem>();
    report = g->AddComponent<DockrunReportSystem>();
  }
  /// The last event logged: its name and its "key:value" lines.
  std::vector<std::string> LastEvent() const {
    std::vector<std::string> lines;
    // The whole event is one log entry with line breaks inside it, so the newest entry is enough.
    // At least one line must have been logged before this is called.
    const std::string& text = log.lines.back().text;
    size_t at = 0;
    while (at < text.size()) {
      // Each line, the last included, is expected to end in a line break: "a:\n b:1\n" gives "a:"
      // and " b:1", and the scan stops when it reaches the text's size of 8.
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }
};

// The 13 keys expected at the head of each event, in this order. The facade test also uses their
// count, so a new default parameter has to be added here at its right place.
const std::vector<std::string> kDefaultKeys = {"version", "device_id", "device_name", "total_gamelength",
                                               "total_logintimes", "games", "level", "level_status", "game_num",
                                               "coin_total", "login_length", "login_games", "coin_current"};

TEST(DockrunReportSystem, EventsCarryTheDefaultSetThenTheirOwnParametersInOrder) {
  Reporting r;
  // One event: the call that sends it, its logged name, and the keys that follow the default set.
  // An empty list means the event carries the defaults alone.
  struct Case {
    std::function<void(DockrunReportSystem&)> send;
    const char* name;
    std::vector<std::string> own;
  } cases[] = {
      {[](auto& s) { s.ProgressRes(); }, "gvra_pub_progress_res", {"status"}},
      {[](auto& s) { s.ProgressLogin(); }, "gvra_pri_progress_login", {"status", "loadtime"}},
      {[](auto& s) { s.ProgressLevelLoading(); }, "gvra_pub_progress_levelloading", {"loadtime"}},
      {[](auto& s) { s.ProgressStart(); }, "gvra_pub_progress_start", {}},
      {[](auto& s) { s.GameOperate(); }, "gvra_pri_game_operate", {"operate_type", "operate_times", "operate_length"}},
      {[](auto& s) { s.GameCrash(); }, "gvra_pri_game_crash", {"crash_times", "type"}},
      {[](auto& s) { s.ProgressResult(); }, "gvra_pub_progress_result",
       {"result", "game_length", "crash_num", "operate_num", "gear_num", "health", "level_fps", "star", "average_roadoffset"}},
      {[](auto& s) { s.ProgressFinish(); }, "gvra_pub_progress_finish", {"click_button"}},
      {[](auto& s) { s.ProgressUnLockvehicle(); }, "gvra_pri_progress_unlockvehicle", {}},
      {[](auto& s) { s.ProgressUnLockMap(); }, "gvra_pri_progress_unlockmap", {}},
      {[](auto& s) { s.ProgressDurability(); }, "gvra_pri_progress_durability", {}},
      {[](auto& s) { s.AD_Inter("win"); }, "gvra_pub_ad_inter", {"inter_type"}},
      {[](auto& s) { s.AD_Reward(); }, "gvra_pub_ad_reward", {"rwtype"}},
      {[](auto& s) { s.GvraPriGameRoadpoint(); }, "gvra_pri_game_roadpoint", {"point_times", "point_x", "point_y", "point_offset"}},
      {[](auto& s) { s.GvraPubReview(); }, "gvra_pub_review", {"click_button", "rate_star"}},
  };
  for (const auto& c : cases) {
    c.send(*r.report);
    const auto lines = r.LastEvent();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string(c.name) + ":");
    std::vector<std::string> keys;
    // Parameter lines start with a space, so the key begins at index 1: in " status:ok" the colon
    // is at 7 and six characters are taken, giving "status". Only the first colon counts, so a
    // value may contain others.
    for (size_t i = 1; i < lines.size(); ++i) keys.push_back(lines[i].substr(1, lines[i].find(':') - 1));
    std::vector<std::string> want = kDefaultKeys;
    want.insert(want.end(), c.own.begin(), c.own.end());
    EXPECT_EQ(keys, want) << c.name;
  }
  // The last case in the table is still the newest entry here, which is why its final value can be
  // checked without sending it again. Reordering the table would break this line.
  EXPECT_EQ(r.LastEvent().back(), " rate_star:0");
  r.report->ProgressRes();
  EXPECT_EQ(r.LastEvent().back(), " status:ok");
}

TEST(DockrunReportSystem, NumbersAreCLocaleTextWhateverTheDeviceLocale) {
  Reporting r;
  // The locale object takes ownership of the facet, so it is not deleted here. The previous global
  // locale is kept because this setting applies to the whole process.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  // Covers the C functions, which have a locale setting of their own. On a machine without this
  // locale the call returns null and changes nothing, and the test goes on with the C++ half.
  const bool have_de = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  r.engine->StepFrames(30);  // 0.5 s of a level
  // With this field at 0 the result event is expected to give the 0.50 s stepped so far, and 30
  // counted frames over that time give a level_fps of 60.00.
  r.save->game_length = 0;
  r.save->fps_count = 30;
  // More digits than are printed, so rounding shows: the coordinate is expected with three
  // decimals, 1.235, while the 2.5 s length is padded to two, 2.50.
  r.save->point_x = 1.23456f;
  r.save->operate_length = 2.5f;
  r.save->operate_times = 1234567;
  r.report->GvraPriGameRoadpoint();
  auto lines = r.LastEvent();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " point_x:1.235"), lines.end());
  r.report->GameOperate();
  lines = r.LastEvent();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " operate_length:2.50"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " operate_times:1234567"), lines.end()) << "no digit grouping";
  r.report->ProgressResult();
  lines = r.LastEvent();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " game_length:0.50"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " level_fps:60.00"), lines.end());
  // Put back for the other tests in this process.
  std::locale::global(previous);
  if (have_de) std::setlocale(LC_ALL, "C");
}
}  // namespace

#include "ads_behavior/BehaviorItem.h"
#include "ads_behavior/BehaviorSystem.h"

namespace {
/// An analytics service that keeps what it is given.
class RecordingService : public BehaviorItem {
 public:
  // Names and parameters are stored by value, so they can be examined after the reporting call has
  // returned.
  std::vector<std::pair<std::string, BehaviorParam>> events;
  void BehaviorReport(const std::string& name, const BehaviorParam& param) override { events.emplace_back(name, param); }
};

TEST(DockrunReportSystem, EventsReachEveryAnalyticsServiceThroughTheFacade) {
  Reporting r;
  auto* facade = r.engine.world().CreateGameObject("BehaviorSystem")->AddComponent<BehaviorSystem>();
  auto* service = r.engine.world().CreateGameObject("service")->AddComponent<RecordingService>();
  // The service has to be registered before the event is sent, or it would record nothing.
  facade->RegistItem(service);
  r.save->crash_type = "item_coin";
  r.save->crash_times = 4;
  r.report->GameCrash();
  ASSERT_EQ(service->events.size(), 1u);
  EXPECT_EQ(service->events[0].first, "gvra_pri_game_crash");
  const BehaviorParam& p = service->events[0].second;
  // The 13 default parameters plus the crash event's own two, so 15 entries.
  ASSERT_EQ(p.size(), kDefaultKeys.size() + 2);
  EXPECT_EQ(p[0].first, "version");
  EXPECT_EQ(p.back().first, "type");
  EXPECT_EQ(p.back().second.AsString(), "item_coin");
  // With 15 entries this is index 13, the crash count, which comes just before the type.
  EXPECT_EQ(p[p.size() - 2].second.AsString(), "4");
}
}  // namespace
