/*
 * Checks the helpers of StringUtility and UtilitySystem, largely by running tables of inputs
 * against expected results and naming the input when a row fails. Tests that need random numbers,
 * the platform name or scene objects create a TestEngine and keep it alive while they use it. The
 * class lookup test registers its own component classes before searching for them, and the pool
 * test depends on which items are active between calls.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "runtime/StringUtility.h"
#include "runtime/UtilitySystem.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(StringUtility, LongStringsAndDataSizes) {
  // Halves round away from zero, judged on the float quotient's shortest decimal form.
  const std::vector<std::pair<int64_t, std::string>> counts = {
      {-20000, "-20000"}, {0, "0"},          {9999, "9999"},         {10000, "10.0K"},
      {12345, "12.3K"},   {10050, "10.1K"},  {10250, "10.3K"},       {12349, "12.3K"},
      {999949, "999.9K"}, {999950, "1000.0K"}, {999999, "1000.0K"},  {1000000, "1.0M"},
      {1050000, "1.1M"},  {1500000, "1.5M"}, {1249999, "1.2M"},      {2147483647, "2147.5M"},
  };
  for (const auto& [value, text] : counts) EXPECT_EQ(StringUtility::GetLongString(value), text) << value;

  // The input counts K. Up to and including 1024 it is printed as it is; above that it is divided
  // and cut, not rounded: 2047 / 1024 gives 1M and 3145727 / 1048576 gives 2G. Beyond G there is
  // no larger unit, only more digits.
  const std::vector<std::pair<int64_t, std::string>> sizes = {
      {-3, "-3K"},      {0, "0K"},        {1024, "1024K"},       {1025, "1M"},
      {2047, "1M"},     {2048, "2M"},     {1048576, "1024M"},    {1048577, "1G"},
      {3145727, "2G"},  {int64_t{5} << 40, "5242880G"},
  };
  for (const auto& [value, text] : sizes) EXPECT_EQ(StringUtility::GetDataSizeString(value), text) << value;
}

TEST(StringUtility, RandomStringsDrawEveryAlphabetCharacterFromTheSeededService) {
  const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string first;
  {
    test::TestEngine engine(7);
    // Empty requests must draw nothing from the random service: the second engine below skips
    // these two calls and still gets the same first text from the same seed.
    EXPECT_EQ(StringUtility::GetRndomString(0), "");
    EXPECT_EQ(StringUtility::GetRndomString(-4), "");
    first = StringUtility::GetRndomString(5);
    ASSERT_EQ(first.size(), 5u);
    std::set<char> seen;
    // 2000 draws over 62 characters give about 32 of each, and the fixed seed makes the outcome
    // repeatable.
    for (int i = 0; i < 400; ++i)
      for (char c : StringUtility::GetRndomString(5)) {
        EXPECT_NE(alphabet.find(c), std::string::npos) << c;
        seen.insert(c);
      }
    EXPECT_EQ(seen.size(), 62u) << "every character, 'Z' included, can occur";
  }
  test::TestEngine again(7);
  EXPECT_EQ(StringUtility::GetRndomString(5), first) << "the same seed gives the same text";
}

TEST(StringUtility, DateTimePatterns) {
  // tm counts years from 1900 and months from 0, and tm_gmtoff holds seconds, here 19800 for
  // +05:30. The 45 milliseconds are passed separately.
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;  // March
  t.tm_mday = 5;
  t.tm_wday = 2;  // Tuesday
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_sec = 9;
  t.tm_gmtoff = 5 * 3600 + 30 * 60;
  // A single letter alone names a whole format, as "s" and "d" show, while "%d" asks for just the
  // day. Fractions are cut, not rounded: 45 ms gives 04 for ff. F also drops trailing zeros, and
  // the point when no digit is left, so ss.F yields 09.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"yyyy-MM-dd HH:mm:ss", "2024-03-05 14:07:09"},
      {"yyyyMMddHHmmss", "20240305140709"},
      {"d/M/yy h:m:s tt", "5/3/24 2:7:9 PM"},
      {"ddd dddd MMM MMMM", "Tue Tuesday Mar March"},
      {"HH:mm:ss.fff", "14:07:09.045"},
      {"ss.FFF|ss.ff|ss.F", "09.045|09.04|09"},
      {"'yyyy' \"HH\" \\d %d", "yyyy HH d 5"},
      {"zzz z", "+05:30 +5"},
      {"yyyyy t", "02024 P"},
      {"s", "2024-03-05T14:07:09"},
      {"d", "03/05/2024"},
      {"", "03/05/2024 14:07:09"},
  };
  for (const auto& [pattern, text] : cases)
    EXPECT_EQ(StringUtility::GetDateTimeString(pattern, t, 45), text) << pattern;
  // An unknown single letter, an open quote, an escape or percent sign with nothing after it, and
  // a run of eight f are refused rather than copied out.
  for (const std::string bad : {"q", "'open", "HH\\", "%", "ffffffff"})
    EXPECT_THROW(StringUtility::GetDateTimeString(bad, t, 0), std::invalid_argument) << bad;
  EXPECT_EQ(StringUtility::GetDateTimeString("yyyy-MM-dd").size(), 10u) << "the current local time";
}

TEST(StringUtility, PlatformNamesAreTestedInOrder) {
  // Windows is tried before Linux, so "WindowsLinux" is Windows. Matching heeds case, and a name
  // that matches nothing, even the empty one, falls back to Android.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"WindowsPlayer", "Windows"}, {"LinuxEditor", "Linux"}, {"OSXPlayer", "OSX"},
      {"IPhonePlayer", "IOS"},      {"Android", "Android"},   {"", "Android"},
      {"WindowsLinux", "Windows"},  {"linux", "Android"},
  };
  for (const auto& [name, platform] : cases) EXPECT_EQ(StringUtility::GetPlatform(name), platform) << name;
  test::TestEngine engine;
  EXPECT_EQ(StringUtility::GetPlatform(), "Linux");
}

TEST(StringUtility, BlankMeansOnlyUnicodeWhiteSpace) {
  // Empty text counts as blank, and malformed bytes give false rather than an error.
  const struct {
    const char* text;
    bool blank;
  } cases[] = {
      {"", true},
      {" \t\r\n\f\v", true},
      {"\xC2\xA0", true},                           // no-break space
      {"\xE3\x80\x80\xE3\x80\x80", true},           // ideographic spaces
      {"\xE2\x80\x83 \xE2\x80\x89\xE2\x80\xAF", true},  // em, thin and narrow no-break spaces
      {"\xC2\x85\xE2\x80\xA8\xE2\x80\xA9", true},     // next line, line and paragraph separators
      {"\xE1\x9A\x80\xE2\x81\x9F", true},           // ogham and medium mathematical spaces
      {" x ", false},
      {"\xE2\x80\x8B", false},  // zero-width space is not white space
      {"\xEF\xBB\xBF", false},  // nor is the byte-order mark
      {"\xC0\xA0", false},      // an overlong space is malformed, not blank
      {"\xC2", false},           // a cut sequence
      {"\xA0", false},           // Latin-1's no-break space is not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(StringUtility::IsBlank(c.text), c.blank) << testing::PrintToString(std::string(c.text));
}

TEST(StringUtility, ArchiveCipherRoundTrips) {
  std::string text = "{\"coins\":12,\"name\":\"Dépôt\"}";
  const std::string plain = text;
  StringUtility::ArchiveEncryption(text, "KvRd7395");
  EXPECT_NE(text, plain);
  StringUtility::ArchiveDecryption(text, "KvRd7395");
  EXPECT_EQ(text, plain);
  std::string empty;
  StringUtility::ArchiveEncryption(empty, "KvRd7395");
  // An empty text still becomes one full 8-byte block, which Base64 writes as 12 characters.
  EXPECT_EQ(empty.size(), 12u) << "one block of padding";
  // The blanks and the exclamation mark lie outside the Base64 alphabet, so decoding fails with an
  // exception.
  std::string junk = "not base64!";
  EXPECT_THROW(StringUtility::ArchiveDecryption(junk, "KvRd7395"), std::runtime_error);
}

namespace first {
class Shared : public engine::Component {};
}  // namespace first
namespace second {
class Shared : public engine::Component {};
}  // namespace second
class Marker : public engine::Component {};

TEST(UtilitySystem, FindTypeAndAddAndGetComponent) {
  // In the lookups below the first flag demands the full name and the second ignores case. Without
  // the first flag, both the full registered name and the part after its last dot match.
  engine::ClassRegistry::Register<first::Shared>("UtilityTest.First.Shared");
  engine::ClassRegistry::Register<second::Shared>("UtilityTest.Second.Shared");
  engine::ClassRegistry::Register<Marker>("UtilityTest.Marker");
  EXPECT_EQ(UtilitySystem::FindType("Shared", false, false)->type, typeid(first::Shared)) << "the first one met";
  EXPECT_EQ(StringUtility::FindType("UtilityTest.Second.Shared", false, false)->type, typeid(second::Shared));
  EXPECT_EQ(StringUtility::FindType("Shared", true, false), nullptr) << "the full name is asked for";
  EXPECT_EQ(StringUtility::FindType("utilitytest.second.shared", true, true)->type, typeid(second::Shared));
  EXPECT_EQ(StringUtility::FindType("marker", false, false), nullptr);
  EXPECT_EQ(StringUtility::FindType("marker", false, true)->type, typeid(Marker));
  EXPECT_EQ(StringUtility::FindType("", false, true), nullptr);

  test::TestEngine engine;
  engine::GameObject* g = engine.world().CreateGameObject("g");
  EXPECT_NE(UtilitySystem::AddAndGetComponent<Marker>("Marker", g), nullptr);
  // Adds a first::Shared but looks up Marker, so the result is the Marker added by the line
  // before.
  EXPECT_EQ(UtilitySystem::AddAndGetComponent<Marker>("Shared", g), g->GetComponent<Marker>())
      << "the first component of the class asked for, not the one just added";
  EXPECT_NE(g->GetComponent<first::Shared>(), nullptr);
  try {
    UtilitySystem::AddAndGetComponent<Marker>("NoSuchClass", g);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchClass"), std::string::npos);
  }
}

TEST(UtilitySystem, TextListsAndStringMaps) {
  // Text that is no valid int32 becomes 0 and keeps its place, so positions still match the input;
  // 2147483648 is one above the limit. Blanks around a number are allowed.
  EXPECT_EQ(UtilitySystem::GetIntArray({"3", "x", "-2", " 7 ", "2147483648", ""}),
            (std::vector<int32_t>{3, 0, -2, 7, 0, 0}));
  EXPECT_EQ(UtilitySystem::GetStringFromList({"a", "b"}, ","), "a,b");
  EXPECT_EQ(UtilitySystem::GetStringFromList({"a"}, ","), "a");
  EXPECT_EQ(UtilitySystem::GetStringFromList({}, ","), "");

  // The type of the default picks how the text is parsed. The default stands in only for a missing
  // key; text that is present but does not parse, such as "1,5" as a float or "12.5" as an int,
  // raises an error.
  const std::map<std::string, std::string> data = {
      {"name", "cab"}, {"speed", "12.5"}, {"count", "-3"}, {"on", "TRUE"}, {"off", " false "}, {"bad", "1,5"}};
  EXPECT_EQ(UtilitySystem::GetDataFromDictionary("name", data, "none"), "cab");
  EXPECT_EQ(UtilitySystem::GetDataFromDictionary("nope", data, "none"), "none") << "a literal default stays a text";
  EXPECT_EQ(UtilitySystem::GetDataFromDictionary("speed", data, 1.0f), 12.5f);
  EXPECT_EQ(UtilitySystem::GetDataFromDictionary("nope", data, 1.0f), 1.0f);
  EXPECT_EQ(UtilitySystem::GetDataFromDictionary("count", data, int32_t{9}), -3);
  EXPECT_EQ(UtilitySystem::GetDataFromDictionary("on", data, false), true);
  EXPECT_EQ(UtilitySystem::GetDataFromDictionary("off", data, true), false);
  EXPECT_EQ(UtilitySystem::GetDataFromDictionary("nope", data, true), true);
  EXPECT_THROW(UtilitySystem::GetDataFromDictionary("bad", data, 0.0f), std::invalid_argument);
  EXPECT_THROW(UtilitySystem::GetDataFromDictionary("speed", data, int32_t{0}), std::invalid_argument);
  try {
    UtilitySystem::GetDataFromDictionary("name", data, false);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'name'"), std::string::npos) << e.what();
  }
}

TEST(UtilitySystem, VectorsAndTheNearestElement) {
  test::TestEngine engine;
  auto at = [&](const char* name, engine::Vector3 p) {
    engine::Transform* t = engine.world().CreateGameObject(name)->transform();
    t->SetPosition(p);
    return t;
  };
  engine::Transform* from = at("from", {1, 2, 3});
  engine::Transform* high = at("high", {9, 7, -4});
  // Keeps x and z of from and takes y of high. The direction is the plain difference with y set to
  // 0: (9-1, 0, -4-3), not scaled to length 1.
  EXPECT_EQ(UtilitySystem::PositionWithSameY(from, high), (engine::Vector3{1, 7, 3}));
  EXPECT_EQ(UtilitySystem::DirectionWith0Y(from, high), (engine::Vector3{8, 0, -7}));

  // East and west are each 2 units from the starting point and near is 1.5, while high is more
  // than 11.
  engine::Transform* east = at("east", {3, 2, 3});
  engine::Transform* west = at("west", {-1, 2, 3});
  engine::Transform* near = at("near", {1, 2, 4.5f});
  EXPECT_EQ(UtilitySystem::GetNearestInList(from, std::vector<engine::Transform*>{}), nullptr);
  EXPECT_EQ(UtilitySystem::GetNearestInList(from, std::vector<engine::Transform*>{high, east, west}), east)
      << "equally near: the earlier wins";
  EXPECT_EQ(UtilitySystem::GetNearestInList(from, std::vector<engine::Transform*>{west, east}), west);
  EXPECT_EQ(UtilitySystem::GetNearestInList(from, std::vector<engine::GameObject*>{
                                                      east->game_object(), near->game_object(), west->game_object()}),
            near->game_object());
}

TEST(UtilitySystem, ObjectPoolsTakeAFreeItemOrAddACopy) {
  test::TestEngine engine;
  engine::GameObject* root = engine.world().CreateGameObject("pool");
  engine::GameObject* pattern = engine.world().CreateGameObject("coin", root->transform());
  pattern->SetActive(false);
  // The template sits at place 0 and the search starts at place 1, so it is not handed out
  // although it is inactive and would count as free.
  std::vector<engine::Handle<engine::GameObject>> pool{pattern};
  engine::GameObject* a = UtilitySystem::GetAnItemFromList(pattern, pool, 1);
  ASSERT_NE(a, pattern);
  EXPECT_EQ(pool.size(), 2u);
  EXPECT_EQ(pool[1].Get(), a);
  EXPECT_EQ(a->transform()->parent(), root->transform());
  EXPECT_FALSE(a->active_self()) << "a copy of an inactive template starts inactive";
  // An item counts as free while it is inactive, so the caller must activate it before asking
  // again; otherwise the next call would return a instead of a new copy.
  a->SetActive(true);
  engine::GameObject* b = UtilitySystem::GetAnItemFromList(pattern, pool, 1);
  b->SetActive(true);
  EXPECT_EQ(pool.size(), 3u) << "every item in use: a new copy";
  b->SetActive(false);
  EXPECT_EQ(UtilitySystem::GetAnItemFromList(pattern, pool, 1), b) << "the free item at position 2";
  EXPECT_EQ(pool.size(), 3u);
}

}  // namespace
