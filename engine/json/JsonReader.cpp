/*
 * Walks a parsed JSON tree on behalf of reflected fields. The stack holds the path from the root
 * to the value in focus: Enter and Element push a frame, Leave and EndElement pop it, and the
 * value readers look only at the top. Frames and tracking sets hold pointers into the tree, so it
 * must outlive the reader and stay unchanged. A value that does not fit ends in Fail, which throws
 * with a path built from the same stack. With tracking on, the visited nodes are noted so that
 * UnknownKeys can later report the members left over.
 */
#include "engine/json/JsonReader.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/json/NumberText.h"

namespace engine {

const nlohmann::json JsonReader::kNull = nullptr;

nlohmann::json ParseJsonText(std::string_view text, const std::string& file) {
  // A byte-order mark is not JSON, but text editors leave one at the start of data files.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  try {
    // The library's exceptions are turned into runtime_error, the type Fail throws too, so callers
    // handle one kind of error that names the file.
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    // Not only syntax: a number too large for a double ("1e999") is an out_of_range error.
    throw std::runtime_error(file + ": invalid JSON: " + e.what());
  }
}

JsonReader::JsonReader(const nlohmann::json& root, std::string file, std::string base_path)
    : file_(std::move(file)), base_path_(std::move(base_path)) {
  stack_.push_back({&root, "", 0});
}

std::string JsonReader::path() const {
  std::string p = base_path_;
  // Frame 0 is the root, whose place in the path base_path_ takes. Names that start with a bracket
  // attach without a dot: base "a" with frames "b" and "[1]" gives "a.b[1]".
  for (size_t i = 1; i < stack_.size(); ++i) {
    const std::string& n = stack_[i].name;
    if (!p.empty() && n[0] != '[') p += '.';
    p += n;
  }
  return p.empty() ? "(root)" : p;
}

void JsonReader::Fail(const std::string& problem) const {
  throw std::runtime_error(file_ + ": field '" + path() + "': " + problem);
}

namespace {
const char* TypeName(const nlohmann::json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a boolean";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "text";
  if (j.is_array()) return "an array";
  return "an object";
}
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: tolower is undefined for a negative char, which bytes above 0x7F can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

// Pushes a frame only when it returns true, so Leave belongs only after a successful Enter. In an
// array the name serves messages alone and the position decides: the second field entered in [4,
// 7] gets 7.
bool JsonReader::Enter(std::string_view name) {
  Frame& top = stack_.back();
  const nlohmann::json& node = *top.node;
  if (node.is_array()) {
    // An array standing for a record ([x, y, z]) fills its members in order.
    if (top.positional >= node.size()) return false;
    const size_t index = top.positional++;
    stack_.push_back({&node[index], std::string(name), 0});  // may move `top`
    if (track_) read_.insert(&node[index]);
    return true;
  }
  if (!node.is_object()) return false;
  auto it = node.find(name);
  if (it == node.end()) {
    // Runs only after the exact lookup failed, so an exact key wins. Among several keys that
    // differ only in case the first in sorted order is taken: for "name", "NAME" comes before
    // "Name".
    for (auto i = node.begin(); i != node.end(); ++i)
      if (SameIgnoringCase(i.key(), name)) {
        it = i;
        break;
      }
  }
  if (it == node.end()) return false;
  stack_.push_back({&*it, std::string(name), 0});
  if (track_) read_.insert(&*it);
  return true;
}

void JsonReader::Leave() { stack_.pop_back(); }

bool JsonReader::IsNull() { return current().is_null(); }

void JsonReader::Value(bool& v) {
  const auto& j = current();
  if (j.is_boolean()) {
    v = j.get<bool>();
  } else if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (SameIgnoringCase(s, "true"))
      v = true;
    else if (SameIgnoringCase(s, "false"))
      v = false;
    else
      Fail("'" + s + "' is not a boolean");
  } else {
    Fail(std::string("expected a boolean, found ") + TypeName(j));
  }
}

namespace {
template <class Int>
void ReadInteger(JsonReader& r, Int& v) {
  const auto& j = r.current();
  if (j.is_number_integer()) {
    // Unsigned values are compared as uint64_t, because one above the int64_t maximum would turn
    // negative in the signed read below. For an int32_t field, 3000000000 exceeds 2147483647 and
    // fails here.
    if (j.is_number_unsigned()) {
      const auto u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) r.Fail(std::to_string(u) + " is out of range");
      v = static_cast<Int>(u);
      return;
    }
    const auto i = j.get<int64_t>();
    if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max())
      r.Fail(std::to_string(i) + " is out of range");
    v = static_cast<Int>(i);
  } else if (j.is_number_float()) {
    const double d = j.get<double>();
    // Range first: converting a double outside the integer's range is undefined. The upper bound
    // -min (a power of two) is exact in a double, where max may round up past the range.
    if (!(d >= static_cast<double>(std::numeric_limits<Int>::min()) && d < -static_cast<double>(std::numeric_limits<Int>::min())))
      r.Fail(DoubleToShortestText(d) + " is out of range");
    // A whole number written with a fraction part is accepted: 2.0 is stored as 2, while 2.5
    // fails.
    if (d != std::trunc(d)) r.Fail(DoubleToShortestText(d) + " is not an integer");
    v = static_cast<Int>(d);
  } else if (j.is_string()) {
    int64_t parsed = 0;
    const std::string& s = j.get_ref<const std::string&>();
    // The bounds are compared in 64 bits before the cast, so text too large for a narrower field
    // fails instead of wrapping.
    if (!ParseInt64(s, parsed) || parsed < std::numeric_limits<Int>::min() || parsed > std::numeric_limits<Int>::max())
      r.Fail("'" + s + "' is not a valid integer");
    v = static_cast<Int>(parsed);
  } else {
    r.Fail(std::string("expected an integer, found ") + TypeName(j));
  }
}

// Only finite numbers the field's type holds: an infinity or NaN would be written back as null,
// which no number field reads, so a record holding one could not be read again once saved.
template <class Real>
void StoreReal(JsonReader& r, Real& v, double d, const std::string& text) {
  // The limit is that of the field's type: 1e39 is fine for a double but fails for a float, whose
  // maximum is about 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<Real>::max()))
    r.Fail(text + " is out of range");
  v = static_cast<Real>(d);
}

template <class Real>
void ReadReal(JsonReader& r, Real& v) {
  const auto& j = r.current();
  if (j.is_number()) {
    const double d = j.get<double>();
    StoreReal(r, v, d, DoubleToShortestText(d));
  } else if (j.is_string()) {
    double parsed = 0;
    const std::string& s = j.get_ref<const std::string&>();
    if (!ParseDouble(s, parsed)) r.Fail("'" + s + "' is not a valid number");
    StoreReal(r, v, parsed, "'" + s + "'");
  } else {
    r.Fail(std::string("expected a number, found ") + TypeName(j));
  }
}
}  // namespace

void JsonReader::Value(int32_t& v) { ReadInteger(*this, v); }
void JsonReader::Value(int64_t& v) { ReadInteger(*this, v); }
void JsonReader::Value(float& v) { ReadReal(*this, v); }
void JsonReader::Value(double& v) { ReadReal(*this, v); }

void JsonReader::Value(std::string& v) {
  const auto& j = current();
  if (j.is_string())
    v = j.get<std::string>();
  else if (j.is_boolean())
    v = j.get<bool>() ? "True" : "False";  // the platform's boolean text
  else if (j.is_number_integer())
    v = j.dump();
  else if (j.is_number_float())
    v = DoubleToShortestText(j.get<double>());
  else
    Fail(std::string("expected text, found ") + TypeName(j));
}

void JsonReader::Value(MethodArg& v) {
  const auto& j = current();
  if (j.is_null())
    v = std::monostate{};
  else if (j.is_boolean())
    v = j.get<bool>();
  else if (j.is_number_integer()) {
    // Going through the int32_t overload makes a whole number outside that range an error instead
    // of cutting it down.
    int32_t i = 0;
    Value(i);
    v = i;
  } else if (j.is_number_float())
    v = static_cast<float>(j.get<double>());
  else if (j.is_string())
    v = j.get<std::string>();
  else
    Fail(std::string("a callback argument cannot be ") + TypeName(j));
}

void JsonReader::BeginRecord() {
  const auto& j = current();
  // Null fails here as well, so a caller that accepts null has to ask IsNull first.
  if (!j.is_object()) Fail(std::string("expected an object, found ") + TypeName(j));
  if (track_) records_.insert(&j);
}

void JsonReader::BeginVector() {
  const auto& j = current();
  if (!j.is_object() && !j.is_array()) Fail(std::string("expected an object or an array, found ") + TypeName(j));
  // Makes the next Enter start at element 0 if the value is an array; for an object the cursor is
  // not used.
  stack_.back().positional = 0;
  if (track_) records_.insert(&j);
}

void JsonReader::EndRecord() {}

// Gives an empty list for anything but an object, without raising an error.
std::vector<std::string> JsonReader::RecordKeys() {
  std::vector<std::string> keys;
  if (current().is_object())
    for (auto it = current().begin(); it != current().end(); ++it) keys.push_back(it.key());
  return keys;
}

// The caller's size is ignored; the array's own length is returned and bounds the indices for
// Element.
size_t JsonReader::BeginList(size_t) {
  const auto& j = current();
  if (!j.is_array()) Fail(std::string("expected an array, found ") + TypeName(j));
  return j.size();
}

void JsonReader::Element(size_t i) {
  // The const operator[] does not check bounds, so i must be below the size BeginList returned.
  const nlohmann::json* element = &current()[i];
  stack_.push_back({element, "[" + std::to_string(i) + "]", 0});
  if (track_) read_.insert(element);
}

std::vector<std::string> JsonReader::UnknownKeys(const std::vector<std::string_view>& format_keys) const {
  std::vector<std::string> unknown;
  const auto join = [](const std::string& path, const std::string& part) {
    return path.empty() || part[0] == '[' ? path + part : path + "." + part;
  };
  // Only values that were read are walked: a member skipped whole is reported once, not its insides.
  const std::function<void(const nlohmann::json&, const std::string&, bool)> walk =
      [&](const nlohmann::json& node, const std::string& path, bool root) {
        // An object that was never opened with BeginRecord or BeginVector is passed over, together
        // with everything below it.
        if (node.is_object() && records_.count(&node)) {
          for (auto it = node.begin(); it != node.end(); ++it) {
            if (read_.count(&*it)) {
              walk(*it, join(path, it.key()), false);
            } else if (!root || std::find(format_keys.begin(), format_keys.end(), it.key()) == format_keys.end()) {
              unknown.push_back(join(path, it.key()));
            }
          }
        } else if (node.is_array()) {
          for (size_t i = 0; i < node.size(); ++i)
            if (read_.count(&node[i])) walk(node[i], join(path, "[" + std::to_string(i) + "]"), false);
        }
      };
  // Starts from the bottom frame, which the constructor pushed, so balanced Enter and Leave calls
  // must have left it in place.
  walk(*stack_.front().node, base_path_, true);
  return unknown;
}
void JsonReader::EndElement() { stack_.pop_back(); }
void JsonReader::EndList() {}

}  // namespace engine
