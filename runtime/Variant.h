#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

/// An untyped value as messages, named functions and parameter maps carry it: null, a boxed flag,
/// 32-bit integer or 32-bit float (kept distinct), text, an engine object (weakly held), a vector or
/// colour, or any other record. Reading it as another type raises std::bad_cast-like errors naming
/// both types.
class Variant {
 public:
  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool v) : value_(v) {}
  Variant(int32_t v) : value_(v) {}
  Variant(float v) : value_(v) {}
  Variant(const char* v) : value_(std::string(v)) {}
  Variant(std::string v) : value_(std::move(v)) {}
  Variant(engine::Object* v) : value_(engine::Handle<engine::Object>(v)) {}
  Variant(engine::Vector2 v) : value_(v) {}
  Variant(engine::Vector3 v) : value_(v) {}
  Variant(engine::Quaternion v) : value_(v) {}
  Variant(engine::Color v) : value_(v) {}
  /// Any other record, held by shared reference (as a class object would be).
  template <class T>
  static Variant Box(std::shared_ptr<T> record) {
    Variant v;
    v.value_ = Record{std::static_pointer_cast<void>(std::move(record)), &typeid(T)};
    return v;
  }

  /// True for null, and for an engine object that has been destroyed.
  bool is_null() const;
  bool is_bool() const { return std::holds_alternative<bool>(value_); }
  bool is_int() const { return std::holds_alternative<int32_t>(value_); }
  bool is_float() const { return std::holds_alternative<float>(value_); }
  bool is_string() const { return std::holds_alternative<std::string>(value_); }
  bool is_object() const { return std::holds_alternative<engine::Handle<engine::Object>>(value_); }

  bool AsBool() const { return Get<bool>("bool"); }
  int32_t AsInt() const { return Get<int32_t>("int"); }
  float AsFloat() const { return Get<float>("float"); }
  const std::string& AsString() const { return Get<std::string>("string"); }
  engine::Vector3 AsVector3() const { return Get<engine::Vector3>("Vector3"); }
  engine::Vector2 AsVector2() const { return Get<engine::Vector2>("Vector2"); }
  engine::Color AsColor() const { return Get<engine::Color>("Color"); }
  /// The engine object, or null when it is gone or the value is null; raises for another kind.
  engine::Object* AsObject() const;
  /// The object as T (null when gone or of another class); raises when the value is not an object.
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(AsObject());
  }
  /// A boxed record of class T; raises when the value holds something else.
  template <class T>
  std::shared_ptr<T> AsRecord() const {
    if (is_null()) return nullptr;
    const Record* r = std::get_if<Record>(&value_);
    if (!r || *r->type != typeid(T)) throw std::invalid_argument("cannot read " + KindName() + " as a record of that class");
    return std::static_pointer_cast<T>(r->ptr);
  }
  /// True when the value is a boxed record of class T.
  template <class T>
  bool IsRecord() const {
    const Record* r = std::get_if<Record>(&value_);
    return r && *r->type == typeid(T);
  }
  /// The kind held, for messages ("null", "bool", "int", "float", "string", "object", ...).
  std::string KindName() const;
  /// Same kind and equal value (objects by identity, records by reference).
  bool operator==(const Variant& o) const;

 private:
  struct Record {
    std::shared_ptr<void> ptr;
    const std::type_info* type;
    bool operator==(const Record& o) const { return ptr == o.ptr; }
  };
  template <class T>
  const T& Get(const char* want) const {
    const T* p = std::get_if<T>(&value_);
    if (!p) throw std::invalid_argument("cannot read " + KindName() + " as " + want);
    return *p;
  }
  std::variant<std::monostate, bool, int32_t, float, std::string, engine::Handle<engine::Object>, engine::Vector2,
               engine::Vector3, engine::Quaternion, engine::Color, Record>
      value_;
};

/// The content array of messages and named functions: shared, so the very array a sender passed is
/// what every receiver (and a stored bulletin) sees; null means no array.
using ContentArray = std::shared_ptr<std::vector<Variant>>;

/// A parameter map as panels and flows take it: text keys to untyped values; may be null.
using ParamMap = std::shared_ptr<std::map<std::string, Variant>>;
/// What a parameter map's "hide_callback" may hold (boxed with Variant::Box), beside the framework's
/// Callback<void()>.
using HideCallback = std::function<void()>;

/// A new content array holding the values.
inline ContentArray Content(std::initializer_list<Variant> values) {
  return std::make_shared<std::vector<Variant>>(values);
}
/// A new empty content array (length 0, not null).
inline ContentArray EmptyContent() { return std::make_shared<std::vector<Variant>>(); }
/// The element at index; raises std::out_of_range naming the index and length when it is missing
/// or the array is null.
const Variant& At(const ContentArray& content, size_t index);
