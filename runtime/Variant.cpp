/*
 * Reads and compares the value by the alternative that value_ holds, and gives checked access to
 * content arrays.
 */
#include "runtime/Variant.h"

bool Variant::is_null() const {
  if (std::holds_alternative<std::monostate>(value_)) return true;
  if (const auto* h = std::get_if<engine::Handle<engine::Object>>(&value_)) return h->Get() == nullptr;
  if (const auto* r = std::get_if<Record>(&value_)) return r->ptr == nullptr;
  return false;
}

engine::Object* Variant::AsObject() const {
  // Plain null is answered here, since Get would throw for it.
  if (std::holds_alternative<std::monostate>(value_)) return nullptr;
  return Get<engine::Handle<engine::Object>>("object").Get();
}

std::string Variant::KindName() const {
  // Indexed by value_.index(), so the order must match the alternatives of value_ exactly.
  static const char* names[] = {"null", "bool", "int", "float", "string", "object", "Vector2", "Vector3",
                                "Quaternion", "Color", "record"};
  return names[value_.index()];
}

bool Variant::operator==(const Variant& o) const {
  // Kinds must match first: int 1 differs from float 1, and a destroyed object differs from plain
  // null.
  if (value_.index() != o.value_.index()) return false;
  if (const auto* h = std::get_if<engine::Handle<engine::Object>>(&value_))
    return h->Get() == std::get<engine::Handle<engine::Object>>(o.value_).Get();
  return value_ == o.value_;
}

const Variant& At(const ContentArray& content, size_t index) {
  // Tested before the size is read through the pointer.
  if (!content) throw std::out_of_range("content array is null; position " + std::to_string(index) + " was read");
  if (index >= content->size())
    throw std::out_of_range("content position " + std::to_string(index) + " read from an array of length " +
                            std::to_string(content->size()));
  return (*content)[index];
}
