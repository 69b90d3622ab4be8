#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Curve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class GameObject;
class Component;

/// The argument of a method bound as a callback: none, or one boxed value.
using MethodArg = std::variant<std::monostate, bool, int32_t, float, std::string, Object*>;

/// Walks a class's fields by name. One reflection function per class (a component's ReflectFields,
/// or a record's member `void Reflect(FieldVisitor&)`) serves templates, configuration and save
/// files: the visitor reads into the fields or writes them out. No field list is written twice.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  /// True when this visitor fills fields from data (false: it reads them out).
  virtual bool reading() const = 0;

  /// Focuses on the named member of the current record; false means skip it (absent in the data).
  virtual bool Enter(std::string_view name) = 0;
  virtual void Leave() = 0;
  /// True when the focused value is null in the data (reader only).
  virtual bool IsNull() { return false; }
  /// Writes a null (writer only; used for empty optionals and unset references).
  virtual void WriteNull() {}

  virtual void Value(bool& v) = 0;
  virtual void Value(int32_t& v) = 0;
  virtual void Value(int64_t& v) = 0;
  virtual void Value(float& v) = 0;
  virtual void Value(double& v) = 0;
  virtual void Value(std::string& v) = 0;
  /// A boxed callback argument (none, bool, int, float, text or object).
  virtual void Value(MethodArg& v) { (void)v; }
  /// A reference to an object or component: by path inside the same template or scene.
  virtual void Reference(Handle<GameObject>& v) { (void)v; }
  /// accepts tells whether a component is of the field's class.
  virtual void Reference(Handle<Component>& v, bool (*accepts)(Component*)) {
    (void)v;
    (void)accepts;
  }

  /// A record: Enter(...) calls for its members follow until EndRecord.
  virtual void BeginRecord() = 0;
  virtual void EndRecord() = 0;
  /// A small fixed record (vector, quaternion, colour); readers may also take it as an array.
  virtual void BeginVector() { BeginRecord(); }
  /// The member names of the current record in the data, in order (reader only; for maps).
  virtual std::vector<std::string> RecordKeys() { return {}; }
  /// A list: the reader returns the element count found in the data; the writer passes the count.
  virtual size_t BeginList(size_t size) = 0;
  /// Focuses on element i of the current list.
  virtual void Element(size_t i) = 0;
  virtual void EndElement() = 0;
  virtual void EndList() = 0;

  /// A method templates may bind as a callback (no argument, or one boxed argument).
  virtual void Method(std::string_view name, std::function<void(const MethodArg&)> invoke) {
    (void)name;
    (void)invoke;
  }
};

/// A visitor that skips every field and writes nothing: a base for walks that look only at names
/// or methods.
class SkippingVisitor : public FieldVisitor {
 public:
  bool reading() const override { return false; }
  bool Enter(std::string_view) override { return false; }
  void Leave() override {}
  void Value(bool&) override {}
  void Value(int32_t&) override {}
  void Value(int64_t&) override {}
  void Value(float&) override {}
  void Value(double&) override {}
  void Value(std::string&) override {}
  void BeginRecord() override {}
  void EndRecord() override {}
  size_t BeginList(size_t size) override { return size; }
  void Element(size_t) override {}
  void EndElement() override {}
  void EndList() override {}
};

template <class T>
void VisitValue(FieldVisitor& v, T& value);

/// Visits one named field.
template <class T>
void Visit(FieldVisitor& v, std::string_view name, T& field) {
  if (!v.Enter(name)) return;
  VisitValue(v, field);
  v.Leave();
}

namespace reflect_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
concept HasReflect = requires(T& t, FieldVisitor& v) { t.Reflect(v); };
template <class T>
concept HasReflectValue = requires(T& t, FieldVisitor& v) { t.ReflectValue(v); };
}  // namespace reflect_detail

/// Visits a value of any supported type: scalars, strings, vectors, quaternions, colours,
/// std::vector lists, std::optional (null is none), handles, and records with a Reflect member.
template <class T>
void VisitValue(FieldVisitor& v, T& value) {
  using namespace reflect_detail;
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string>) {
    // Null text is no text; a null number or flag is an error the visitor reports.
    if constexpr (std::is_same_v<T, std::string>) {
      if (v.reading() && v.IsNull()) {
        value.clear();
        return;
      }
    }
    v.Value(value);
  } else if constexpr (std::is_same_v<T, MethodArg>) {
    v.Value(value);
  } else if constexpr (std::is_enum_v<T>) {
    int32_t raw = static_cast<int32_t>(value);
    VisitValue(v, raw);
    value = static_cast<T>(raw);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    v.BeginVector();
    Visit(v, "x", value.x);
    Visit(v, "y", value.y);
    v.EndRecord();
  } else if constexpr (std::is_same_v<T, Vector3>) {
    v.BeginVector();
    Visit(v, "x", value.x);
    Visit(v, "y", value.y);
    Visit(v, "z", value.z);
    v.EndRecord();
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    v.BeginVector();
    Visit(v, "x", value.x);
    Visit(v, "y", value.y);
    Visit(v, "z", value.z);
    Visit(v, "w", value.w);
    v.EndRecord();
  } else if constexpr (std::is_same_v<T, Color>) {
    v.BeginVector();
    Visit(v, "r", value.r);
    Visit(v, "g", value.g);
    Visit(v, "b", value.b);
    Visit(v, "a", value.a);
    v.EndRecord();
  } else if constexpr (std::is_same_v<T, Keyframe> || std::is_same_v<T, Curve>) {
    if (v.reading() && v.IsNull()) {
      value = T{};
      return;
    }
    v.BeginRecord();
    if constexpr (std::is_same_v<T, Keyframe>) {
      Visit(v, "time", value.time);
      Visit(v, "value", value.value);
      Visit(v, "in_tangent", value.in_tangent);
      Visit(v, "out_tangent", value.out_tangent);
    } else {
      // Keys are filled as data and sorted once, through SetKeys.
      std::vector<Keyframe> keys = value.keys();
      Visit(v, "keys", keys);
      if (v.reading()) value.SetKeys(std::move(keys));
    }
    v.EndRecord();
  } else if constexpr (IsVector<T>::value) {
    if (v.reading() && v.IsNull()) {
      value.clear();
      return;
    }
    const size_t n = v.BeginList(value.size());
    if (v.reading()) value.resize(n);
    for (size_t i = 0; i < n; ++i) {
      v.Element(i);
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        bool b = value[i];
        VisitValue(v, b);
        value[i] = b;
      } else {
        VisitValue(v, value[i]);
      }
      v.EndElement();
    }
    v.EndList();
  } else if constexpr (IsStringMap<T>::value) {
    if (v.reading() && v.IsNull()) {
      value.clear();
      return;
    }
    v.BeginRecord();
    if (v.reading()) {
      value.clear();
      for (const std::string& key : v.RecordKeys()) Visit(v, key, value[key]);
    } else {
      for (auto& [key, item] : value) Visit(v, key, item);
    }
    v.EndRecord();
  } else if constexpr (IsOptional<T>::value) {
    if (v.reading()) {
      if (v.IsNull()) {
        value.reset();
        return;
      }
      if (!value) value.emplace();
      VisitValue(v, *value);
    } else if (value) {
      VisitValue(v, *value);
    } else {
      v.WriteNull();
    }
  } else if constexpr (IsShared<T>::value) {
    // A record held by reference, as class objects are: null is none.
    if (v.reading()) {
      if (v.IsNull()) {
        value.reset();
        return;
      }
      if (!value) value = std::make_shared<typename T::element_type>();
      VisitValue(v, *value);
    } else if (value) {
      VisitValue(v, *value);
    } else {
      v.WriteNull();
    }
  } else if constexpr (std::is_same_v<T, Handle<GameObject>>) {
    v.Reference(value);
  } else if constexpr (IsHandle<T>::value) {
    Handle<Component> h(value.Get());
    v.Reference(h, [](Component* c) { return dynamic_cast<typename T::element_type*>(c) != nullptr; });
    if (v.reading()) value = Handle<typename T::element_type>(dynamic_cast<typename T::element_type*>(h.Get()));
  } else if constexpr (HasReflectValue<T>) {
    value.ReflectValue(v);  // a type that stands in data as a plain value (an asset key)
  } else if constexpr (HasReflect<T>) {
    if (v.reading() && v.IsNull()) {
      value = T{};
      return;
    }
    v.BeginRecord();
    value.Reflect(v);
    v.EndRecord();
  } else {
    static_assert(sizeof(T) == 0, "this field type has no reflection");
  }
}

}  // namespace engine

/// Visits a field under its own name: DOCKRUN_FIELD(v, speed).
#define DOCKRUN_FIELD(visitor, field) ::engine::Visit(visitor, #field, field)
