#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

namespace engine {

/// Parses text and hands a reader over it to visit; errors name file and the field's path.
void ReadJsonWith(std::string_view text, const std::string& file, const std::function<void(FieldVisitor&)>& visit);
/// Compact JSON written by visit, members in the order visited (declaration order).
std::string WriteJsonWith(const std::function<void(FieldVisitor&)>& visit);

/// Reads JSON text into value (a reflected record, list, map or scalar) with the game's reading rules.
template <class T>
void ReadJson(std::string_view text, T& value, const std::string& file) {
  ReadJsonWith(text, file, [&](FieldVisitor& v) { VisitValue(v, value); });
}

/// A new T read from JSON text; fields absent from the text keep T's defaults.
template <class T>
T ParseJson(std::string_view text, const std::string& file) {
  T value{};
  ReadJson(text, value, file);
  return value;
}

/// Compact JSON of value, fields in declaration order, floats as their shortest round-trip text.
template <class T>
std::string WriteJson(T& value) {
  return WriteJsonWith([&](FieldVisitor& v) { VisitValue(v, value); });
}

/// The same JSON laid out with indent spaces a level, for files people read; raises on bad JSON.
std::string IndentJson(std::string_view compact, int indent);

/// Indented JSON of value (see WriteJson), for files people read and edit.
template <class T>
std::string WriteIndentedJson(T& value, int indent = 4) {
  return IndentJson(WriteJson(value), indent);
}

}  // namespace engine
