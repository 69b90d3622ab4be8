/*
 * Connects JSON text to field visitors; the whole text is parsed before visit runs, so a syntax
 * error leaves the target untouched.
 */
#include "engine/json/Json.h"

#include "engine/json/JsonReader.h"
#include "engine/json/JsonWriter.h"

namespace engine {

void ReadJsonWith(std::string_view text, const std::string& file, const std::function<void(FieldVisitor&)>& visit) {
  const nlohmann::json root = ParseJsonText(text, file);
  JsonReader reader(root, file);
  visit(reader);
}

std::string IndentJson(std::string_view compact, int indent) {
  // The ordered variant keeps members as written, where plain json would sort them by key.
  return nlohmann::ordered_json::parse(compact).dump(indent);
}

std::string WriteJsonWith(const std::function<void(FieldVisitor&)>& visit) {
  JsonWriter writer;
  visit(writer);
  return writer.text();
}

}  // namespace engine
