#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/CallRecord.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/sdk_standins/AttributionSdk.h"
#include "engine/sdk_standins/SocialSdk.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Planted.h"
#include "tests/support/TestEngine.h"

namespace {
// A file that can't be read counts as empty, so it shows up as a wrong line count. A line that
// isn't valid JSON throws and fails the test. The ordered JSON type keeps keys as they stand in
// the file, which the dump() comparisons depend on.
std::vector<nlohmann::ordered_json> Lines(const std::string& path) {
  std::vector<nlohmann::ordered_json> out;
  std::istringstream in(engine::Files::TryReadAll(path).value_or(""));
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
  return out;
}

TEST(AttributionSdk, RecordsTheStartAndAppendsEachEventAsOneJsonLineWithoutTheAppToken) {
  test::TestEngine engine;
  test::LogCapture log;
  engine::AttributionSdk& sdk = engine::AttributionSdk::Current();
  EXPECT_EQ(sdk.events_file(), engine->paths().persistent_data + "/analytics/attribution_events.jsonl");
  // Tracked before Start: the event is kept and written with started false, whereas the social SDK
  // refuses events that come too early.
  sdk.TrackEvent(engine::AttributionEvent("early"));
  engine::AttributionConfig config("app-token-0123456789", engine::AttributionEnvironment::Production, false);
  config.SetLogLevel(engine::AttributionLogLevel::Suppress);
  EXPECT_EQ(config.log_level, engine::AttributionLogLevel::Error) << "suppressing needs the config's consent";
  sdk.Start(config);
  engine::AttributionEvent event("abc123");
  event.AddCallbackParameter("level", "3");
  event.AddCallbackParameter("coin_total", "120");
  sdk.TrackEvent(event);
  engine->StepFrame();  // lines are appended at the end of the frame

  const auto lines = Lines(sdk.events_file());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event_token"], "early");
  EXPECT_EQ(lines[0]["started"], false);
  EXPECT_EQ(lines[1]["event_token"], "abc123");
  EXPECT_EQ(lines[1]["callback_parameters"].dump(), R"({"level":"3","coin_total":"120"})") << "parameters in order";
  EXPECT_EQ(lines[1]["started"], true);
  // The token must be missing from the raw file and from each log line, yet config() below still
  // returns it whole: it is withheld from output, not lost.
  EXPECT_EQ(engine::Files::ReadAll(sdk.events_file()).find("app-token"), std::string::npos);
  for (const auto& line : log.lines) EXPECT_EQ(line.text.find("app-token"), std::string::npos) << line.text;
  ASSERT_EQ(sdk.tracked().size(), 2u);
  EXPECT_TRUE(sdk.started());
  EXPECT_EQ(sdk.config().app_token, "app-token-0123456789");
}

TEST(SocialSdk, InitialisesOnALaterFrameRefusesEarlierEventsAndWritesTheLastFrameAtTheEnd) {
  test::TempDir save;  // outlives the engine, so the file can be read after it ends
  std::string file;
  {
    test::TestEngine engine(0, {}, save.path());
    engine::SocialSdk& sdk = engine::SocialSdk::Current();
    file = sdk.events_file();
    sdk.Init();
    // Init has been called but no frame has passed, so this event is counted as refused. It never
    // reaches the file, which ends with three lines, none of them this one.
    sdk.LogAppEvent("too_early", std::nullopt, {});
    EXPECT_EQ(sdk.refused(), 1);
    engine->StepFrame();
    ASSERT_TRUE(sdk.IsInitialized());
    sdk.LogAppEvent("gvra_pub_review", std::nullopt, {{"rate_star", "5"}, {"click_button", "ok"}});
    sdk.LogAppEvent("summed", 2.5f, {});
    engine->StepFrame();
    EXPECT_EQ(Lines(file).size(), 2u);
    sdk.LogAppEvent("last", std::nullopt, {});  // no frame ends after it: written when the engine ends
  }
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event_name"], "gvra_pub_review");
  EXPECT_TRUE(lines[0]["value_to_sum"].is_null());
  EXPECT_EQ(lines[0]["parameters"].dump(), R"({"rate_star":"5","click_button":"ok"})");
  // 2.5 has an exact binary form, so the float survives the trip through text and equals the
  // double.
  EXPECT_EQ(lines[1]["value_to_sum"], 2.5);
  EXPECT_EQ(lines[2]["event_name"], "last");
}

// The analytics files are the game's own: a link planted in one's place is not appended through, and
// a FIFO there does not hold the frame waiting for a reader; the record is lost, said once, and play
// goes on.
TEST(AttributionSdk, AnEventsFileThatIsALinkOrAFifoIsNeitherWrittenThroughNorWaitedOn) {
  test::TempDir outside;
  const std::string planted = outside.File("planted");
  for (const test::Planted kind : test::kPlantedKinds) {
    SCOPED_TRACE(test::Title(kind));
    // Rewritten for each kind, so the comparison at the end starts from known content.
    engine::Files::WriteAtomic(planted, "kept\n");
    test::TestEngine engine;
    engine::AttributionSdk& sdk = engine::AttributionSdk::Current();
    // Nothing has been written yet, so the directory is made here; the planted entry has to be in
    // place before the first append.
    engine::Files::CreateDirectories(std::filesystem::path(sdk.events_file()).parent_path().string());
    test::Plant(kind, sdk.events_file(), planted);
    test::LogCapture log;
    sdk.TrackEvent(engine::AttributionEvent("abc123"));
    // Opening a FIFO for writing normally blocks until a reader appears, so a plain open would
    // hang in this step instead of failing a check.
    engine->StepFrame();
    EXPECT_EQ(engine::Files::ReadAll(planted), "kept\n");
    EXPECT_TRUE(log.Contains("analytics record lost: cannot write file '" + sdk.events_file() + "'", engine::Log::Level::Error));
  }
}
}  // namespace

TEST(CallRecord, ALongSessionKeepsTheLatestCallsAShortOneEveryCall) {
  std::vector<int> record;
  // Traced with the limit of 4: the record holds 1 2 3 4; adding 5 drops 1 and 2 and leaves 3 4 5;
  // 6 fills it again; 7 drops 3 and 4 and leaves 5 6 7. Trimming by halves means that most appends
  // move nothing.
  for (int i = 1; i <= 7; ++i) engine::AppendCallRecord(record, i, 4);
  EXPECT_EQ(record, (std::vector<int>{5, 6, 7})) << "the older half went when the fifth came";
  for (int i = 8; i <= 9; ++i) engine::AppendCallRecord(record, i, 4);
  EXPECT_EQ(record, (std::vector<int>{7, 8, 9}));

  // A stand-in played on for hours keeps its record bounded, the newest event last.
  test::TempDir save;
  test::TestEngine engine(0, {}, save.path());
  engine::SocialSdk& sdk = engine::SocialSdk::Current();
  sdk.Init();
  engine->StepFrame();
  // Three times the limit forces more than one trim. The final size depends on where the last trim
  // fell, so the checks ask for an upper bound and for the newest name, not for an exact count.
  for (size_t i = 0; i < 3 * engine::kCallRecordLimit; ++i) sdk.LogAppEvent("e" + std::to_string(i), std::nullopt, {});
  EXPECT_LE(sdk.logged().size(), engine::kCallRecordLimit);
  EXPECT_EQ(sdk.logged().back().name, "e" + std::to_string(3 * engine::kCallRecordLimit - 1));
}
