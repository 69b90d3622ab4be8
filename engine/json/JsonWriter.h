#pragma once
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

/// Writes reflected fields as compact JSON in the order visited. Floats are the shortest text that
/// reads back to the same value; numbers never depend on the locale; non-finite floats are written
/// as the strings "NaN", "Infinity", "-Infinity". References are written as null unless a subclass
/// says otherwise. Text that is not valid UTF-8 (which no JSON reader takes back) raises
/// std::invalid_argument "field '<path>': ..." before anything of it is written.
class JsonWriter : public FieldVisitor {
 public:
  bool reading() const override { return false; }
  bool Enter(std::string_view name) override;
  void Leave() override;
  void WriteNull() override;
  void Value(bool& v) override;
  void Value(int32_t& v) override;
  void Value(int64_t& v) override;
  void Value(float& v) override;
  void Value(double& v) override;
  void Value(std::string& v) override;
  void Value(MethodArg& v) override;
  void Reference(Handle<GameObject>& v) override;
  void Reference(Handle<Component>& v, bool (*accepts)(Component*)) override;
  void BeginRecord() override;
  void EndRecord() override;
  size_t BeginList(size_t size) override;
  void Element(size_t i) override;
  void EndElement() override;
  void EndList() override;

  /// The text written so far.
  const std::string& text() const { return out_; }
  /// Appends raw JSON for the value in focus (for subclasses).
  void Raw(std::string_view json);
  /// Appends a JSON string literal.
  void Quoted(std::string_view s);

 private:
  void Separator();
  /// Dotted path of the value in focus, for messages.
  std::string Path() const;
  std::string out_;
  std::vector<std::string> path_;  // member names and "[i]"
  std::vector<bool> first_;
  bool pending_key_ = false;
};

}  // namespace engine
