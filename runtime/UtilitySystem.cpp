/*
 * Helpers for pools, class lookup, text conversion and positions, each working only on its
 * arguments and the services it calls. The GetDataFromDictionary overloads share one pattern:
 * Lookup finds the text, a missing key gives the default, and text that does not parse ends in
 * NotA, which throws. The vector helpers read through Position, so a null transform raises an
 * error naming the operation.
 */
#include "runtime/UtilitySystem.h"

#include <cctype>

#include "engine/json/NumberText.h"
#include "runtime/StringUtility.h"

engine::GameObject* UtilitySystem::GetAnItemFromList(engine::GameObject* template_item,
                                                     std::vector<engine::Handle<engine::GameObject>>& item_list,
                                                     size_t from_index) {
  // The pool is walked as the objects' transforms so that the catalogue's one rule decides; a copy
  // it makes is then added to the caller's pool of objects.
  std::vector<engine::Handle<engine::Transform>> transforms;
  transforms.reserve(item_list.size());
  // An empty handle becomes a null entry instead of being dropped, so both lists keep the same
  // positions and from_index means the same in each.
  for (const auto& item : item_list) transforms.emplace_back(item ? item->transform() : nullptr);
  const size_t before = transforms.size();
  engine::Transform* taken = BundleInfoSystem::GetAnItemFromList(template_item->transform(), transforms, from_index);
  // Growth is the sign that a copy was made: with three items and none free, transforms goes from
  // 3 to 4 and the new object joins item_list. A reused item leaves the size alone and is already
  // in the pool.
  if (transforms.size() > before) item_list.emplace_back(taken->game_object());
  return taken->game_object();
}

const engine::ClassInfo* UtilitySystem::FindType(const std::string& typeName, bool useFullName, bool ignoreCase) {
  return StringUtility::FindType(typeName, useFullName, ignoreCase);
}

void UtilitySystem::AddComponentByName(const std::string& class_name, engine::GameObject* object) {
  // Thrown before the lookup and before AddAndGetComponent goes on to use the object.
  if (!object) throw std::invalid_argument("AddAndGetComponent of '" + class_name + "' on no object");
  // Letter case must match; the short name is tried first, then the qualified one.
  const engine::ClassInfo* info = FindType(class_name, false, false);
  if (!info) throw std::invalid_argument("AddAndGetComponent: no class named '" + class_name + "'");
  object->AttachComponent(info->create());
}

std::vector<int32_t> UtilitySystem::GetIntArray(const std::vector<std::string>& string_array) {
  // Each slot starts at 0 and the parse result is ignored, so bad text keeps its position: "7",
  // "x", "3" gives 7, 0, 3.
  std::vector<int32_t> out(string_array.size(), 0);
  for (size_t i = 0; i < string_array.size(); ++i) engine::ParseInt32(string_array[i], out[i]);
  return out;
}

std::string UtilitySystem::GetStringFromList(const std::vector<std::string>& string_list, const std::string& sperator) {
  std::string out;
  for (size_t i = 0; i < string_list.size(); ++i) {
    // Placed before every text but the first, so empty texts still count: "a", "", "b" joined with
    // "," gives "a,,b".
    if (i > 0) out += sperator;
    out += string_list[i];
  }
  return out;
}

namespace {
// Returns a pointer into the map, so that a missing key (null) differs from a key holding empty
// text. It is valid only while that entry exists.
const std::string* Lookup(const std::string& data_name, const std::map<std::string, std::string>& data) {
  auto it = data.find(data_name);
  return it == data.end() ? nullptr : &it->second;
}

// Being noreturn lets the flag overload end with this call and no return value.
[[noreturn]] void NotA(const char* kind, const std::string& data_name, const std::string& text) {
  throw std::invalid_argument("value '" + text + "' of '" + data_name + "' is not " + kind);
}
}  // namespace

std::string UtilitySystem::GetDataFromDictionary(const std::string& data_name,
                                                 const std::map<std::string, std::string>& data,
                                                 const std::string& default_data) {
  const std::string* text = Lookup(data_name, data);
  return text ? *text : default_data;
}

std::string UtilitySystem::GetDataFromDictionary(const std::string& data_name,
                                                 const std::map<std::string, std::string>& data,
                                                 const char* default_data) {
  // The explicit std::string selects the text overload; passing the pointer on would call this
  // function again without end. A null default counts as "".
  return GetDataFromDictionary(data_name, data, std::string(default_data ? default_data : ""));
}

float UtilitySystem::GetDataFromDictionary(const std::string& data_name, const std::map<std::string, std::string>& data,
                                           float default_data) {
  const std::string* text = Lookup(data_name, data);
  if (!text) return default_data;
  float value = 0;
  // A key that is present never falls back to the default: unreadable text is reported.
  if (!engine::ParseFloat(*text, value)) NotA("a number", data_name, *text);
  return value;
}

int32_t UtilitySystem::GetDataFromDictionary(const std::string& data_name,
                                             const std::map<std::string, std::string>& data, int32_t default_data) {
  const std::string* text = Lookup(data_name, data);
  if (!text) return default_data;
  int32_t value = 0;
  if (!engine::ParseInt32(*text, value)) NotA("a 32-bit integer", data_name, *text);
  return value;
}

bool UtilitySystem::GetDataFromDictionary(const std::string& data_name, const std::map<std::string, std::string>& data,
                                          bool default_data) {
  const std::string* text = Lookup(data_name, data);
  if (!text) return default_data;
  // Surrounding white space is allowed, as for numbers.
  size_t begin = 0, end = text->size();
  while (begin < end && std::isspace(static_cast<unsigned char>((*text)[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>((*text)[end - 1]))) --end;
  std::string word = text->substr(begin, end - begin);
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values, as bytes beyond ASCII can be. " True " thus ends up as "true".
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word == "true") return true;
  if (word == "false") return false;
  // Quotes the text as stored, with its white space and letter case, not the trimmed word.
  NotA("true or false", data_name, *text);
}

engine::Vector3 UtilitySystem::Position(const engine::Transform* t, const char* operation) {
  if (!t) throw std::invalid_argument(std::string(operation) + ": an object is missing");
  return t->position();
}

engine::Vector3 UtilitySystem::PositionWithSameY(const engine::Transform* from, const engine::Transform* same_y) {
  engine::Vector3 p = Position(from, "PositionWithSameY");
  // Only the height is replaced: from at (1, 2, 3) and same_y at height 9 give (1, 9, 3).
  p.y = Position(same_y, "PositionWithSameY").y;
  return p;
}

engine::Vector3 UtilitySystem::DirectionWith0Y(const engine::Transform* from, const engine::Transform* to) {
  engine::Vector3 d = Position(to, "DirectionWith0Y") - Position(from, "DirectionWith0Y");
  // From (1, 5, 2) to (4, 9, 6) this leaves (3, 0, 4), of length 5. Points straight above each
  // other give the zero vector.
  d.y = 0;
  return d;
}
