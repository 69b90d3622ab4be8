#pragma once
// The JSON reader, and the one header that brings nlohmann-json in: included by .cpp files that read JSON data.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

/// Fills reflected fields from a parsed JSON value with the game's reading rules: exact key first,
/// then a key differing only in letter case; unknown keys ignored; absent keys keep their defaults;
/// null empties text, lists, maps and records (an error for numbers and flags); integers fill floats;
/// numbers written as text are read culture-independently; an array fills a vector or colour record
/// positionally. Errors are std::runtime_error "<file>: field '<path>': <problem>".
class JsonReader : public FieldVisitor {
 public:
  /// base_path prefixes the field paths in messages ("objects[0].components[1]").
  JsonReader(const nlohmann::json& root, std::string file, std::string base_path = {});
  bool reading() const override { return true; }
  bool Enter(std::string_view name) override;
  void Leave() override;
  bool IsNull() override;
  void Value(bool& v) override;
  void Value(int32_t& v) override;
  void Value(int64_t& v) override;
  void Value(float& v) override;
  void Value(double& v) override;
  void Value(std::string& v) override;
  void Value(MethodArg& v) override;
  void BeginRecord() override;
  void BeginVector() override;
  void EndRecord() override;
  std::vector<std::string> RecordKeys() override;
  size_t BeginList(size_t size) override;
  void Element(size_t i) override;
  void EndElement() override;
  void EndList() override;

  /// The JSON value in focus.
  const nlohmann::json& current() const { return *stack_.back().node; }
  /// Dotted path of the value in focus ("datas[2].name"), for messages.
  std::string path() const;
  /// Raises the reader's error for the value in focus.
  [[noreturn]] void Fail(const std::string& problem) const;
  const std::string& file() const { return file_; }

  /// Starts noting which members are read, for UnknownKeys (off by default: it costs a set insert
  /// per member).
  void TrackKeys() { track_ = true; }
  /// Paths (with the base path, as in messages) of the members of objects read as records that no
  /// field read, in key order; format_keys are the root's own members that the caller reads.
  /// Needs TrackKeys before the reading.
  std::vector<std::string> UnknownKeys(const std::vector<std::string_view>& format_keys) const;

 private:
  struct Frame {
    const nlohmann::json* node;
    std::string name;   // member name, or "[i]"
    size_t positional;  // next index when an array stands for a record
  };
  std::vector<Frame> stack_;
  std::string file_;
  std::string base_path_;
  bool track_ = false;
  std::unordered_set<const nlohmann::json*> read_;     // values focused on
  std::unordered_set<const nlohmann::json*> records_;  // objects read member by member
  static const nlohmann::json kNull;
};

/// Parses text as JSON; on a syntax error raises std::runtime_error "<file>: invalid JSON: <detail>".
nlohmann::json ParseJsonText(std::string_view text, const std::string& file);

}  // namespace engine
