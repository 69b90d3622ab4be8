/*
 * Builds compact JSON by appending to one string while a visitor walks the fields. Commas depend
 * on two pieces of state: first_ has an entry for each open record or list that tells whether it
 * is still empty, and pending_key_ says that a key was just written and its value is due. Begin
 * and End calls must therefore pair up, and each Enter needs exactly one value before the next.
 * The path is kept alongside only to name the field in errors.
 */
#include "engine/json/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "engine/json/NumberText.h"

namespace engine {
namespace {
// The offset of the first byte that breaks UTF-8 (overlong forms, surrogates and code points past
// U+10FFFF included), or npos.
size_t FirstInvalidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t length;
    // Some lead bytes narrow the second byte: 0xE0 and 0xF0 raise its lower bound to exclude
    // overlong forms, 0xED lowers the upper one to exclude surrogates, and 0xF4 does so to stop at
    // U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    // A sequence cut off by the end of the text is reported at its lead byte, and the loop below
    // never reads past the end.
    if (i + length > s.size()) return i;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}
}  // namespace

void JsonWriter::Separator() {
  // A value after its key takes no comma. For {"a":1,"b":2} the 1 only clears the flag, and the
  // comma comes from entering "b".
  if (pending_key_) {
    pending_key_ = false;  // the value of a member just named
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

bool JsonWriter::Enter(std::string_view name) {
  Separator();
  Quoted(name);  // a bad key is reported at the record that holds it, never echoed
  path_.emplace_back(name);
  out_ += ':';
  pending_key_ = true;
  return true;
}

void JsonWriter::Leave() {
  if (!path_.empty()) path_.pop_back();
}

std::string JsonWriter::Path() const {
  std::string p;
  for (const std::string& n : path_) {
    if (!p.empty() && n[0] != '[') p += '.';
    p += n;
  }
  return p.empty() ? "(root)" : p;
}

void JsonWriter::Raw(std::string_view json) {
  Separator();
  out_ += json;
}

void JsonWriter::Quoted(std::string_view s) {
  if (const size_t bad = FirstInvalidUtf8(s); bad != std::string_view::npos) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(s[bad]));
    throw std::invalid_argument("field '" + Path() + "': text is not valid UTF-8 (byte " + std::to_string(bad) +
                                " is " + byte + ")");
  }
  out_ += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out_ += buf;
        } else {
          out_ += static_cast<char>(c);
        }
    }
  }
  out_ += '"';
}

void JsonWriter::WriteNull() { Raw("null"); }
void JsonWriter::Value(bool& v) { Raw(v ? "true" : "false"); }
void JsonWriter::Value(int32_t& v) { Raw(std::to_string(v)); }
void JsonWriter::Value(int64_t& v) { Raw(std::to_string(v)); }

void JsonWriter::Value(float& v) {
  if (std::isfinite(v)) {
    Raw(FloatToShortestText(v));
  } else {
    // JSON has no literal for infinity or NaN, so the text goes out as a string. Quoted places no
    // comma itself, hence the separate call.
    Separator();
    Quoted(FloatToShortestText(v));
  }
}

void JsonWriter::Value(double& v) {
  if (std::isfinite(v)) {
    Raw(DoubleToShortestText(v));
  } else {
    Separator();
    Quoted(DoubleToShortestText(v));
  }
}

void JsonWriter::Value(std::string& v) {
  Separator();
  Quoted(v);
}

void JsonWriter::Value(MethodArg& v) {
  std::visit(
      [this](auto& a) {
        using A = std::decay_t<decltype(a)>;
        // Both become null, which JsonReader reads back as the empty argument.
        if constexpr (std::is_same_v<A, std::monostate> || std::is_same_v<A, Object*>) {
          WriteNull();
        } else {
          A copy = a;
          Value(copy);
        }
      },
      v);
}

void JsonWriter::Reference(Handle<GameObject>&) { WriteNull(); }
void JsonWriter::Reference(Handle<Component>&, bool (*)(Component*)) { WriteNull(); }

void JsonWriter::BeginRecord() {
  Raw("{");
  // Pushed after the brace is written, because the comma before it belongs to the enclosing level.
  first_.push_back(true);
}
void JsonWriter::EndRecord() {
  first_.pop_back();
  out_ += '}';
}
size_t JsonWriter::BeginList(size_t size) {
  Raw("[");
  first_.push_back(true);
  return size;
}
void JsonWriter::Element(size_t i) { path_.push_back("[" + std::to_string(i) + "]"); }
void JsonWriter::EndElement() {
  if (!path_.empty()) path_.pop_back();
}
void JsonWriter::EndList() {
  // The enclosing level was marked as non-empty when this list began, so the next sibling gets its
  // comma.
  first_.pop_back();
  out_ += ']';
}

}  // namespace engine
