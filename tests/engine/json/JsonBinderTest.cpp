/*
 * Checks how reflected structs are read from JSON and written back. A struct's Reflect names its
 * fields once, and ParseJson and WriteJson both rely on it, so Inner and Record serve both
 * directions. Reading starts from the struct's defaults and overwrites what the text mentions.
 * Failures surface as exceptions: a bad value is reported with the path of its field, while text
 * that is not JSON at all is reported with the file name.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"

using namespace engine;

namespace {
// The defaults are not zero or empty, so a test can tell a field left alone from one that was
// reset.
struct Inner {
  int32_t id = 7;
  std::string label = "x";
  void Reflect(FieldVisitor& v) {
    DOCKRUN_FIELD(v, id);
    DOCKRUN_FIELD(v, label);
  }
};

struct Record {
  int32_t level_id = 1;
  float speed = 2.5f;
  std::string name = "default";
  bool flag = false;
  int64_t total = 0;
  // Starts filled so that a null in the JSON visibly empties it.
  std::vector<int32_t> list{1, 2};
  Inner inner;
  std::optional<Inner> maybe;
  std::map<std::string, float> table;
  Vector3 where{1, 2, 3};
  Color tint;
  // The order of these lines is the order of keys in the written text, which the writer test
  // compares literally.
  void Reflect(FieldVisitor& v) {
    DOCKRUN_FIELD(v, level_id);
    DOCKRUN_FIELD(v, speed);
    DOCKRUN_FIELD(v, name);
    DOCKRUN_FIELD(v, flag);
    DOCKRUN_FIELD(v, total);
    DOCKRUN_FIELD(v, list);
    DOCKRUN_FIELD(v, inner);
    DOCKRUN_FIELD(v, maybe);
    DOCKRUN_FIELD(v, table);
    DOCKRUN_FIELD(v, where);
    DOCKRUN_FIELD(v, tint);
  }
};

TEST(JsonBinder, ReadingRules) {
  struct Case {
    const char* json;
    std::function<void(const Record&)> check;
  } cases[] = {
      {R"({"level_id": 5})", [](const Record& r) { EXPECT_EQ(r.level_id, 5); EXPECT_EQ(r.name, "default"); }},
      {R"({"LEVEL_ID": 6})", [](const Record& r) { EXPECT_EQ(r.level_id, 6); }},
      {R"({"Level_Id": 8, "level_id": 9})", [](const Record& r) { EXPECT_EQ(r.level_id, 9) << "the exact key wins"; }},
      {R"({"level_id": 9, "LEVEL_ID": 8})", [](const Record& r) { EXPECT_EQ(r.level_id, 9) << "the exact key wins"; }},
      {R"({"speed": 3})", [](const Record& r) { EXPECT_EQ(r.speed, 3.0f); }},
      {R"({"speed": "4.25", "level_id": "12", "flag": "TRUE"})",
       [](const Record& r) {
         EXPECT_EQ(r.speed, 4.25f);
         EXPECT_EQ(r.level_id, 12);
         EXPECT_TRUE(r.flag);
       }},
      {R"({"unknown": {"deep": [1, 2]}, "name": "n"})", [](const Record& r) { EXPECT_EQ(r.name, "n"); }},
      {R"({"name": null, "list": null, "maybe": null, "table": null})",
       [](const Record& r) {
         // A null empties text, lists, optionals and maps, whereas a missing key leaves the
         // default; a null for an integer is an error, as the next test shows.
         EXPECT_EQ(r.name, "");
         EXPECT_TRUE(r.list.empty());
         EXPECT_FALSE(r.maybe);
         EXPECT_TRUE(r.table.empty());
       }},
      {R"({"maybe": {"id": 3}, "inner": {"label": "y"}})",
       [](const Record& r) {
         // Asserted first because reading through an empty optional is undefined. The object is
         // created with Inner's defaults, so label is x though the JSON gives only id.
         ASSERT_TRUE(r.maybe);
         EXPECT_EQ(r.maybe->id, 3);
         EXPECT_EQ(r.maybe->label, "x");
         EXPECT_EQ(r.inner.id, 7);
         EXPECT_EQ(r.inner.label, "y");
       }},
      {R"({"table": {"b": 2, "a": 1.5}, "total": 12345678901})",
       [](const Record& r) {
         EXPECT_EQ(r.table.at("a"), 1.5f);
         EXPECT_EQ(r.table.at("b"), 2.0f);
         // Larger than 32 bits can hold, so the value must not pass through an int32_t or a float.
         EXPECT_EQ(r.total, 12345678901);
       }},
      {R"({"where": [4, 5, 6], "tint": {"r": 0.5, "G": 0.25}})",
       [](const Record& r) {
         EXPECT_EQ(r.where, (Vector3{4, 5, 6}));
         EXPECT_EQ(r.tint.r, 0.5f);
         EXPECT_EQ(r.tint.g, 0.25f);
         // b is missing from the JSON and keeps Color's default of 1.
         EXPECT_EQ(r.tint.b, 1.0f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    c.check(ParseJson<Record>(c.json, "record.json"));
  }
}

TEST(JsonBinder, InvalidTextRaisesAnErrorNamingTheFileAndTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"level_id": "abc"})", "record.json: field 'level_id': 'abc' is not a valid integer"},
      {R"({"level_id": 1.5})", "record.json: field 'level_id': 1.5 is not an integer"},
      {R"({"level_id": null})", "record.json: field 'level_id': expected an integer, found null"},
      {R"({"level_id": 3000000000})", "record.json: field 'level_id': 3000000000 is out of range"},
      {R"({"list": [1, "two"]})", "record.json: field 'list[1]': 'two' is not a valid integer"},
      {R"({"inner": {"label": {"a": 2}}})", "record.json: field 'inner.label': expected text, found an object"},
      {R"({"inner": [1, 2]})", "record.json: field 'inner': expected an object, found an array"},
      {R"({"list": {"a": 1}})", "record.json: field 'list': expected an array, found an object"},
      {R"({"flag": "maybe"})", "record.json: field 'flag': 'maybe' is not a boolean"},
      {R"({"level_id": 1,)", "record.json: invalid JSON"},
      {R"({"speed": 10e510})", "record.json: invalid JSON"},  // a number no double holds
      {R"({"level_id": 1e31})", "record.json: field 'level_id': 1E+31 is out of range"},
      {R"({"level_id": 2147483648.0})", "record.json: field 'level_id': 2147483648.0 is out of range"},
      {R"({"speed": 1e39})", "record.json: field 'speed': 1E+39 is out of range"},  // beyond a float
      {R"({"speed": "inf"})", "record.json: field 'speed': 'inf' is"},  // would be saved as null
      {R"([1, 2])", "record.json: field '(root)': expected an object"},
  };
  for (const auto& [json, message] : cases) {
    try {
      ParseJson<Record>(json, "record.json");
      ADD_FAILURE() << json;
    } catch (const std::runtime_error& e) {
      // The expected text need only occur somewhere in the message, so an entry may stop short, as
      // the one for 'inf' does.
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(JsonBinder, WriterIsCompactInDeclarationOrderAndRoundTrips) {
  Record r;
  r.speed = 0.1f;
  r.where = {1e-7f, -0.0f, 3};
  r.name = "quote\" and \\ and \n";
  r.table = {{"k", 1}};
  const std::string json = WriteJson(r);
  // 60 characters reach just into the key after name, enough to pin the order, the lack of spaces,
  // the short form of 0.1f and the escapes.
  EXPECT_EQ(json.substr(0, 60), R"({"level_id":1,"speed":0.1,"name":"quote\" and \\ and \n","fl)");
  EXPECT_NE(json.find(R"("maybe":null)"), std::string::npos);
  EXPECT_NE(json.find(R"("where":{"x":1E-07,"y":-0.0,"z":3.0})"), std::string::npos) << json;
  const Record back = ParseJson<Record>(json, "written");
  EXPECT_EQ(back.speed, 0.1f);
  EXPECT_EQ(back.where.x, 1e-7f);
  EXPECT_EQ(back.name, r.name);
  // Comparing the two texts covers the fields not checked one by one. The cast is there because
  // back is const while Reflect is a non-const method.
  EXPECT_EQ(WriteJson(const_cast<Record&>(back)), json);
}

TEST(JsonBinder, WriterRefusesTextThatIsNotUtf8NamingTheField) {
  struct Holder {
    std::vector<Inner> items{Inner{}, Inner{}};
    std::map<std::string, int32_t> table;
    void Reflect(FieldVisitor& v) {
      DOCKRUN_FIELD(v, items);
      DOCKRUN_FIELD(v, table);
    }
  };
  const auto message = [](Holder& h) {
    try {
      WriteJson(h);
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("written");
  };
  Holder h;
  h.items[1].label = "ok \xC3";  // cut two-byte form
  // Bytes count from 0: o, k and the space are 0 to 2, so the lone lead byte is byte 3.
  EXPECT_EQ(message(h), "field 'items[1].label': text is not valid UTF-8 (byte 3 is 0xC3)");
  // Repaired first, since items is visited before table and its error would be thrown instead.
  h.items[1].label = "ok";
  h.table["\xFF"] = 1;  // a map key is text too
  EXPECT_EQ(message(h), "field 'table': text is not valid UTF-8 (byte 0 is 0xFF)");
}
}  // namespace
