// The JSON binder with the game's reading rules over a record of every kind of field it reads.
// Whatever it accepts it must write back, and the written text must read back to itself.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace {
enum class Kind { kNone, kSome, kMany };

struct Leaf {
  std::string name;
  float value = 0;
  std::vector<int32_t> counts;
  void Reflect(engine::FieldVisitor& v) {
    DOCKRUN_FIELD(v, name);
    DOCKRUN_FIELD(v, value);
    DOCKRUN_FIELD(v, counts);
  }
};

struct Record {
  bool flag = false;
  int32_t count = 0;
  int64_t big = 0;
  float ratio = 0;
  double precise = 0;
  std::string text;
  Kind kind = Kind::kNone;
  engine::Vector2 at2;
  engine::Vector3 at3;
  engine::Quaternion turn;
  engine::Color tint;
  std::vector<bool> switches;
  std::vector<std::string> names;
  std::vector<Leaf> leaves;
  std::vector<std::shared_ptr<Leaf>> shared_leaves;
  std::map<std::string, int32_t> table;
  std::map<std::string, Leaf> leaf_table;
  std::optional<std::vector<std::string>> maybe_names;
  std::shared_ptr<Leaf> one_leaf;
  Leaf inline_leaf;
  std::vector<std::vector<float>> grid;
  void Reflect(engine::FieldVisitor& v) {
    DOCKRUN_FIELD(v, flag);
    DOCKRUN_FIELD(v, count);
    DOCKRUN_FIELD(v, big);
    DOCKRUN_FIELD(v, ratio);
    DOCKRUN_FIELD(v, precise);
    DOCKRUN_FIELD(v, text);
    DOCKRUN_FIELD(v, kind);
    DOCKRUN_FIELD(v, at2);
    DOCKRUN_FIELD(v, at3);
    DOCKRUN_FIELD(v, turn);
    DOCKRUN_FIELD(v, tint);
    DOCKRUN_FIELD(v, switches);
    DOCKRUN_FIELD(v, names);
    DOCKRUN_FIELD(v, leaves);
    DOCKRUN_FIELD(v, shared_leaves);
    DOCKRUN_FIELD(v, table);
    DOCKRUN_FIELD(v, leaf_table);
    DOCKRUN_FIELD(v, maybe_names);
    DOCKRUN_FIELD(v, one_leaf);
    DOCKRUN_FIELD(v, inline_leaf);
    DOCKRUN_FIELD(v, grid);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Record record;
  try {
    engine::ReadJson(text, record, "fuzz.json");
  } catch (const std::runtime_error&) {
    return 0;
  }
  std::string written;
  try {
    written = engine::WriteJson(record);
  } catch (const std::invalid_argument&) {
    return 0;  // text that is not UTF-8 is refused by name when written
  }
  Record again;
  try {
    engine::ReadJson(written, again, "written.json");
  } catch (const std::runtime_error&) {
    __builtin_trap();  // the writer made text its own reader refuses
  }
  if (engine::WriteJson(again) != written) __builtin_trap();
  return 0;
}
