#include "engine/json/JsonWriter.h"

#include <cmath>
#include <cstdio>

#include "engine/json/NumberText.h"

namespace engine {

void JsonWriter::Separator() {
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
  Quoted(name);
  out_ += ':';
  pending_key_ = true;
  return true;
}

void JsonWriter::Raw(std::string_view json) {
  Separator();
  out_ += json;
}

void JsonWriter::Quoted(std::string_view s) {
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
void JsonWriter::Element(size_t) {}
void JsonWriter::EndList() {
  first_.pop_back();
  out_ += ']';
}

}  // namespace engine
