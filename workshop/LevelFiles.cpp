/*
 * Turns one level between the game's JSON data files and a LevelDocument. Load gathers the level's
 * table row, its required share and its elements file; ElementsText, TableText and SharesText
 * build the file texts back from the document. What the document has no field for is either kept
 * as text to be written again or refused with an error, mostly by name and place. Catalogue files
 * map names to file keys, so the table and the elements are found by lookup before they are read.
 * Save rewrites the files of a level the table already holds, while Append adds a new one after
 * the last, and both leave a file alone when its text would not change.
 */
#include "workshop/LevelFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/json/FloatChars.h"
#include "engine/platform/Files.h"
#include "modules/truck_report_logic/TruckReportLogic.h"
#include "modules/truck_report_logic/TruckReportLogicNames.h"
#include "workshop/CrossingPart.h"

namespace {
using Json = nlohmann::ordered_json;

// Both ways to fail, reading and parsing, come out as a runtime_error that begins with the key.
// The parsed value keeps its members in file order, which the text comparison in ReadFinish and
// the members written back as they came rely on.
Json ReadData(const std::string& dir, const std::string& key) {
  std::string text;
  try {
    text = engine::Files::ReadAll(engine::Files::Join(dir, key));
  } catch (const std::exception& e) {
    throw std::runtime_error("'" + key + "' cannot be read: " + e.what());
  }
  try {
    return Json::parse(text);
  } catch (const std::exception& e) {
    throw std::runtime_error("'" + key + "' is not JSON: " + e.what());
  }
}

// Numbers as the data files hold them: whole numbers without a point, others in their shortest
// round-trip form, never "-0".
std::string NumberText(double v) {
  // Negative zero compares equal to 0, so it takes this way out too and loses its sign.
  if (v == 0) return "0";
  char buf[32];
  const auto r = engine::ToChars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// One line of JSON laid out as the data files are: ", " between members and items, ": " after keys.
std::string Inline(const Json& v) {
  switch (v.type()) {
    case Json::value_t::object: {
      std::string out = "{";
      bool first = true;
      for (const auto& [k, x] : v.items()) {
        // The key goes through dump() as well, so it gets its quotes and escapes just as a string
        // value does.
        out += (first ? "" : ", ") + Json(k).dump() + ": " + Inline(x);
        first = false;
      }
      return out + "}";
    }
    case Json::value_t::array: {
      std::string out = "[";
      for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Inline(v[i]);
      return out + "]";
    }
    // Only floats need NumberText; integers print the same through dump(). So 4, 4.0 and 4.00 in a
    // file all become "4", and texts made here can be compared without regard to how a number was
    // spelled.
    case Json::value_t::number_float:
      return NumberText(v.get<double>());
    default:
      return v.dump();
  }
}

std::string Vec(double x, double y, double z) { return "[" + NumberText(x) + ", " + NumberText(y) + ", " + NumberText(z) + "]"; }

[[noreturn]] void Refuse(const std::string& file, const std::string& what) {
  throw std::runtime_error("'" + file + "': " + what);
}

// The value must be an array of exactly three, but of its entries only number i is tested for
// being a finite number. file and where serve the message alone.
double Component(const Json& v, size_t i, const std::string& file, const std::string& where) {
  if (!v.is_array() || v.size() != 3 || !v[i].is_number() || !std::isfinite(v[i].get<double>()))
    Refuse(file, where + " is not three finite numbers");
  return v[i].get<double>();
}

// The yaw of a rotation that only turns about +Y.
double YawOf(const Json& node, const std::string& file, const std::string& where) {
  // A node without a rotation stands unturned; PartLine and PoseMembers leave the rotation out
  // again when the yaw is 0.
  if (!node.contains("rotation")) return 0;
  const Json& r = node["rotation"];
  if (Component(r, 0, file, where + " rotation") != 0 || Component(r, 2, file, where + " rotation") != 0)
    Refuse(file, where + " is tilted (rotation " + Inline(r) + "); the workshop keeps only turns about the vertical");
  return r[1].get<double>();
}

// The reverse of PartLine. A member that PartLine could not write back is refused here, so that
// loading and saving a level never drops it unnoticed.
PlacedPart ReadPart(const Json& node, PartGroup group, const std::string& file, const std::string& where) {
  if (!node.is_object()) Refuse(file, where + " is not an object");
  for (const auto& [k, v] : node.items())
    if (k != "template" && k != "name" && k != "position" && k != "rotation" && k != "scale")
      Refuse(file, where + " has '" + k + "', which the workshop does not keep");
  if (!node.contains("template") || !node["template"].is_string()) Refuse(file, where + " names no template");
  PlacedPart p;
  p.template_key = node["template"];
  p.group = group;
  if (node.contains("name")) {
    // An empty name is refused because PlacedPart uses the empty string for "no name", and
    // PartLine would then leave the member out.
    if (!node["name"].is_string() || node["name"].get<std::string>().empty()) Refuse(file, where + " has a name that is no text");
    p.name = node["name"];
  }
  if (node.contains("position")) {
    p.x = Component(node["position"], 0, file, where + " position");
    p.y = Component(node["position"], 1, file, where + " position");
    p.z = Component(node["position"], 2, file, where + " position");
  }
  p.yaw = YawOf(node, file, where);
  // Without a scale the optional stays empty, which PartLine tells apart from a scale of 1, 1, 1:
  // the first writes no member, the second writes one.
  if (node.contains("scale"))
    p.scale = std::array<double, 3>{Component(node["scale"], 0, file, where + " scale"), Component(node["scale"], 1, file, where + " scale"),
                                    Component(node["scale"], 2, file, where + " scale")};
  return p;
}

// Position is written even for a part that was read without one; name, rotation and scale appear
// only when they hold something.
std::string PartLine(const PlacedPart& p) {
  std::string out = "{\"template\": " + Json(p.template_key).dump();
  if (!p.name.empty()) out += ", \"name\": " + Json(p.name).dump();
  out += ", \"position\": " + Vec(p.x, p.y, p.z);
  if (p.yaw != 0) out += ", \"rotation\": " + Vec(0, p.yaw, 0);
  if (p.scale) out += ", \"scale\": " + Vec((*p.scale)[0], (*p.scale)[1], (*p.scale)[2]);
  return out + "}";
}

// For things that stand on the ground: the position must be given and its y must be 0, since
// GroundPose has no height and PoseMembers writes 0 in its place.
GroundPose ReadPose(const Json& node, const std::string& file, const std::string& where) {
  if (!node.contains("position")) Refuse(file, where + " has no position");
  GroundPose pose;
  pose.x = Component(node["position"], 0, file, where + " position");
  pose.z = Component(node["position"], 2, file, where + " position");
  if (Component(node["position"], 1, file, where + " position") != 0) Refuse(file, where + " does not stand on the ground (y is not 0)");
  pose.yaw = YawOf(node, file, where);
  return pose;
}

std::string PoseMembers(const GroundPose& pose) {
  std::string out = "\"position\": " + Vec(pose.x, 0, pose.z);
  if (pose.yaw != 0) out += ", \"rotation\": " + Vec(0, pose.yaw, 0);
  return out;
}

// The bay's parts: the finish area scaled to the bay, the lines beside and behind it, the effects.
constexpr const char* kFinishArea = "templates/level_parts/finish_area.json";
constexpr const char* kBayLine = "templates/level_parts/bay_line.json";
constexpr const char* kFinishEffects = "templates/level_parts/finish_effects.json";
// In metres, like the bay's width and length.
constexpr double kLineWidth = 0.15;

// Sums kept to the millionth, as the shipped files were written (4.4 + 0.15 is 4.55, not 4.550000000000001).
double Rounded(double v) { return std::round(v * 1e6) / 1e6; }

// The one description of what a bay consists of: ElementsText writes these lines and ReadFinish
// compares a loaded bay with them, so a change here makes bays already on disk be refused. For a
// bay 4.4 wide and 16 long the side lines stand at x -2.2 and 2.2 with scale 0.15 by 16, and the
// end line at z 8 with scale 4.55 by 0.15, half a line width past each side to close the corners.
std::vector<std::string> FinishLines(const FinishBay& bay) {
  const double w = bay.width, l = bay.length;
  auto line = [](const std::string& name, double x, double z, double sx, double sz) {
    return "{\"template\": \"" + std::string(kBayLine) + "\", \"name\": \"" + name + "\", \"position\": " + Vec(x, 0, z) +
           ", \"scale\": " + Vec(sx, 1, sz) + "}";
  };
  return {"{\"template\": \"" + std::string(kFinishArea) + "\", \"name\": \"area\", \"scale\": " + Vec(w, 1, l) + "}",
          line("line_left", -w / 2, 0, kLineWidth, l), line("line_right", w / 2, 0, kLineWidth, l),
          line("line_end", 0, l / 2, Rounded(w + kLineWidth), kLineWidth),
          "{\"template\": \"" + std::string(kFinishEffects) + "\", \"name\": \"fx\"}"};
}

// Takes width and length from the child named "area", builds the parts a bay of that size has, and
// accepts the node's children only if they match one for one in the same order.
FinishBay ReadFinish(const Json& node, const std::string& file) {
  FinishBay bay;
  bay.pose = ReadPose(node, file, "'finish'");
  std::optional<std::array<double, 3>> area;
  for (const Json& c : node.value("children", Json::array())) {
    // Should several children match, the last one sets the size; the comparison below then refuses
    // the bay anyway, because the number of parts differs. A middle scale other than 1 is caught
    // there as well.
    if (c.value("name", "") == "area" && c.value("template", "") == kFinishArea && c.contains("scale"))
      area = std::array<double, 3>{Component(c["scale"], 0, file, "the bay's scale"), 1, Component(c["scale"], 2, file, "the bay's scale")};
  }
  if (!area) Refuse(file, "'finish' has no 'area' (" + std::string(kFinishArea) + ") with a scale");
  bay.width = (*area)[0];
  bay.length = (*area)[2];
  // The rest of the bay follows from its size; anything else would be lost, so it is refused.
  std::vector<std::string> expected = FinishLines(bay), found;
  // Inline evens out spacing and number spelling, so 4.40 matches 4.4, but the order of members
  // within a part still counts.
  for (const Json& c : node.value("children", Json::array())) found.push_back(Inline(c));
  if (found != expected)
    Refuse(file, "'finish' holds other parts than a bay of " + NumberText(bay.width) + " x " + NumberText(bay.length) +
                     " m with its lines and effects; the workshop would not keep them");
  return bay;
}

// Pads to two digits and lets longer numbers through: 7 gives "07", 12 gives "12" and 100 gives
// "100".
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The members a table row may have, in the order RecordLine writes them. Field pairs this list
// with its own by index, so a field added, removed or moved here must be changed at the same place
// there.
const char* const kRecordFields[] = {"level_name", "stage_name", "truck_name", "skin_name", "elements_prefabs", "player_health",
                                     "level_type", "level_time", "timeline_name", "truck_rotate_y", "follow_rotate_y"};

// Returns a pointer into c, valid as long as c is, or null for a name not in the list. Load turns
// that null into a refusal of the unknown member.
std::string* Field(LevelConfig& c, const std::string& name) {
  std::string* fields[] = {&c.level_name, &c.stage_name, &c.truck_name, &c.skin_name, &c.elements_prefabs, &c.player_health,
                           &c.level_type, &c.level_time, &c.timeline_name, &c.truck_rotate_y, &c.follow_rotate_y};
  for (size_t i = 0; i < std::size(kRecordFields); ++i)
    if (name == kRecordFields[i]) return fields[i];
  return nullptr;
}

std::string RecordLine(const LevelConfig& record) {
  // Field hands out pointers that can be written through, so it needs a record that is not const;
  // the copy provides one. It cannot return null here, as the names come from its own list. Every
  // listed field is written, including those the row did not have when it was loaded.
  LevelConfig c = record;
  std::string out = "{";
  for (size_t i = 0; i < std::size(kRecordFields); ++i)
    out += (i ? ", \"" : "\"") + std::string(kRecordFields[i]) + "\": " + Json(*Field(c, kRecordFields[i])).dump();
  return out + "}";
}

// After this check callers may index "levels" and take its size without testing for it again.
Json ReadTable(const std::string& data_dir, const std::string& key) {
  Json table = ReadData(data_dir, key);
  if (!table.is_object() || !table.contains("levels") || !table["levels"].is_array()) Refuse(key, "has no \"levels\" array");
  return table;
}

// Writes the file (named in messages by key) unless it holds the text already.
void WriteFileIfChanged(const std::string& path, const std::string& key, const std::string& text) {
  // If nothing can be read from the path, the text counts as changed and is written.
  if (const auto old = engine::Files::TryReadAll(path); old && *old == text) return;
  try {
    engine::Files::WriteAtomic(path, text);
  } catch (const std::exception& e) {
    throw std::runtime_error("'" + key + "' cannot be written: " + e.what());
  }
}
void WriteIfChanged(const std::string& data_dir, const std::string& key, const std::string& text) {
  WriteFileIfChanged(engine::Files::Join(data_dir, key), key, text);
}
}  // namespace

namespace LevelFiles {

// Every catalogue file's items, file by file in name order; visit(path, item, file's key) returns
// true to stop.
template <class Visit>
void EachCatalogueItem(const std::string& data_dir, Visit visit) {
  // With an error code the iterator does not throw when the catalogue folder cannot be opened: the
  // listing is just empty. Lookups then find nothing, and callers such as TableKey report it in
  // their own words.
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& f : std::filesystem::directory_iterator(engine::Files::Join(data_dir, "catalogue"), error))
    if (f.path().extension() == ".json") files.push_back(f.path());
  // A directory lists its files in no set order; sorting makes the first match the same on every
  // machine.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const std::string key = "catalogue/" + f.filename().string();
    const Json c = ReadData(data_dir, key);
    // The item is handed over by reference and lives only as long as this loop, so a visitor
    // copies what it wants to keep.
    for (const Json& item : c.value("datas", Json::array()))
      if (visit(c.value("path", ""), item, key)) return;
  }
}

// Returns the first entry with both this name and this type, or "" when there is none. The file's
// "path" and the entry's "data" are joined as they stand, with no slash put between: "a/" and
// "b.json" give "a/b.json".
std::string CatalogueKey(const std::string& data_dir, const std::string& name, const std::string& type) {
  std::string key;
  EachCatalogueItem(data_dir, [&](const std::string& path, const Json& item, const std::string&) {
    if (item.value("name", "") != name || item.value("type", "") != type) return false;
    key = path + item.value("data", "");
    return true;
  });
  return key;
}

// The visitor returns false each time so that the walk reaches the last file; names come in
// catalogue order and repeated ones stay.
std::vector<std::string> CatalogueNames(const std::string& data_dir, const std::string& type) {
  std::vector<std::string> names;
  EachCatalogueItem(data_dir, [&](const std::string&, const Json& item, const std::string&) {
    if (item.value("type", "") == type) names.push_back(item.value("name", ""));
    return false;
  });
  return names;
}

// The number is not padded here, unlike in level names: level 7 ends in "7.json", not "07.json".
std::string RouteKey(int number) {
  return std::string(TruckReportLogic::kRouteFolder) + "/" + TruckReportLogicNames::level_point_ + std::to_string(number) + ".json";
}

// Throws where CatalogueKey would return "", so callers get a usable key.
std::string TableKey(const std::string& data_dir) {
  const std::string key = CatalogueKey(data_dir, "level_config", "Config");
  if (key.empty()) throw std::runtime_error("no catalogue of '" + data_dir + "' lists the level table \"level_config\"");
  return key;
}

// The record holds a catalogue name rather than a path, so a level's elements can be found only
// once they are listed there as a "Prefab".
std::string ElementsKey(const std::string& data_dir, const LevelConfig& record) {
  const std::string key = CatalogueKey(data_dir, record.elements_prefabs, "Prefab");
  if (key.empty())
    throw std::runtime_error("level '" + record.level_name + "': no catalogue lists its elements '" + record.elements_prefabs + "'");
  return key;
}

// Levels count from 1 and take their number from their place in the table, so level 1 is rows[0].
// Any problem throws, and no half-filled document is returned.
LevelDocument Load(const std::string& data_dir, int number) {
  const std::string table_key = TableKey(data_dir);
  const Json table = ReadTable(data_dir, table_key);
  const Json& rows = table["levels"];
  if (number < 1 || static_cast<size_t>(number) > rows.size())
    Refuse(table_key, "has no level " + std::to_string(number) + " (it holds " + std::to_string(rows.size()) + ")");
  LevelDocument level;
  level.number = number;
  const Json& row = rows[number - 1];
  const std::string where = "level " + std::to_string(number);
  if (!row.is_object()) Refuse(table_key, where + " is not an object");
  for (const auto& [k, v] : row.items()) {
    std::string* field = Field(level.record, k);
    if (!field) Refuse(table_key, where + " has '" + k + "', which the workshop does not keep");
    if (!v.is_string()) Refuse(table_key, where + " '" + k + "' is not text: " + v.dump());
    *field = v.get<std::string>();
  }
  level.record.file = table_key;

  const Json shares = ReadData(data_dir, kSharesKey);
  // The default share stands in for a level without an entry of its own, and 0.9 for a file
  // without a default. An entry that lacks "progress" also leaves the default in place.
  level.required_share = shares.value("defaultProgress", 0.9);
  for (const Json& s : shares.value("progressList", Json::array()))
    if (s.value("level", 0) == number) level.required_share = s.value("progress", level.required_share);

  const std::string key = ElementsKey(data_dir, level.record);
  const Json e = ReadData(data_dir, key);
  if (!e.is_object()) Refuse(key, "is not an object");
  for (const auto& [k, v] : e.items())
    if (k != "name" && k != "components" && k != "children") Refuse(key, "has '" + k + "', which the workshop does not keep");
  level.elements_name = e.value("name", "");
  // Components are not understood here, only carried along as one line of JSON each for
  // ElementsText.
  for (const Json& c : e.value("components", Json::array())) level.kept_components.push_back(Inline(c));
  // Start and finish are the only children a level must have; the other groups may be missing and
  // then stay empty.
  bool have_start = false, have_finish = false;
  for (const Json& child : e.value("children", Json::array())) {
    const std::string name = child.value("name", "");
    auto group = [&](PartGroup g, std::vector<PlacedPart>& out) {
      size_t i = 0;
      // The counter goes up before it is printed, so messages number the parts from 1 within their
      // group.
      for (const Json& c : child.value("children", Json::array()))
        out.push_back(ReadPart(c, g, key, "'" + name + "' part " + std::to_string(++i)));
    };
    if (name == "start_point") {
      level.start = ReadPose(child, key, "'start_point'");
      have_start = true;
    } else if (name == "finish") {
      level.finish = ReadFinish(child, key);
      have_finish = true;
    } else if (name == "bounds") {
      // Bounds carry the obstacles group as well; what sets them apart is that they live in
      // level.bounds and not in level.parts.
      group(PartGroup::obstacles, level.bounds);
    } else if (name == "obstacles") {
      group(PartGroup::obstacles, level.parts);
    } else if (name == "coins") {
      group(PartGroup::coins, level.parts);
    } else if (name == kCrossingName && !level.crossing) {
      // Moved and turned as one: its pose apart, the rest kept as it came.
      CrossingPart crossing;
      crossing.pose = ReadPose(child, key, "'crossing'");
      Json body = Json::object();
      for (const auto& [k, v] : child.items())
        if (k != "name" && k != "position" && k != "rotation") body[k] = v;
      crossing.body = body.dump();
      level.crossing = crossing;
    } else {
      // Children with names not handled above end up here, and so does a second crossing, since
      // the document has room for one. They are written back as they came.
      level.kept_children.push_back(Inline(child));
    }
  }
  if (!have_start) Refuse(key, "has no 'start_point'");
  if (!have_finish) Refuse(key, "has no 'finish'");
  return level;
}

// The children come out in a fixed order whatever the order they were read in: start, finish,
// bounds, obstacles, coins, the kept ones, then the crossing. The first save of a file arranged
// otherwise therefore moves them.
std::string ElementsText(const LevelDocument& level) {
  std::string out = "{\n \"name\": " + Json(level.elements_name).dump() + ",\n \"components\": [\n";
  for (size_t i = 0; i < level.kept_components.size(); ++i) {
    // Parsed again only to choose the layout. A component that does not fit the layout with points
    // is written as the kept line itself.
    const Json c = Json::parse(level.kept_components[i]);
    // A component with named points lists them a line each, as the shipped files do.
    if (c.contains("points") && c["points"].is_array() && c.back().is_array() && c.items().begin().key() == "$type") {
      std::string head = "  {";
      bool first = true;
      for (const auto& [k, v] : c.items()) {
        // The head stops before the points, which follow one to a line below.
        if (k == "points") break;
        head += (first ? "" : ", ") + Json(k).dump() + ": " + Inline(v);
        first = false;
      }
      out += head + ", \"points\": [\n";
      const Json& points = c["points"];
      for (size_t p = 0; p < points.size(); ++p) out += "   " + Inline(points[p]) + (p + 1 < points.size() ? ",\n" : "\n");
      out += "  ]}";
    } else {
      out += "  " + level.kept_components[i];
    }
    out += i + 1 < level.kept_components.size() ? ",\n" : "\n";
  }
  out += " ],\n \"children\": [\n";
  std::vector<std::string> children;
  children.push_back("  {\"name\": \"start_point\", " + PoseMembers(level.start) + "}");
  std::string finish = "  {\"name\": \"finish\", " + PoseMembers(level.finish.pose) + ", \"children\": [\n";
  const auto lines = FinishLines(level.finish);
  for (size_t i = 0; i < lines.size(); ++i) finish += "   " + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
  children.push_back(finish + "  ]}");
  auto group = [&](const std::string& name, const std::vector<const PlacedPart*>& parts) {
    std::string g = "  {\"name\": \"" + name + "\", \"children\": [";
    // An empty group is still written, as a single line with "[]", so the file has all three
    // groups even in a level without coins.
    if (parts.empty()) return children.push_back(g + "]}");
    g += "\n";
    for (size_t i = 0; i < parts.size(); ++i) g += "   " + PartLine(*parts[i]) + (i + 1 < parts.size() ? ",\n" : "\n");
    children.push_back(g + "  ]}");
  };
  std::vector<const PlacedPart*> bounds, obstacles, coins;
  for (const PlacedPart& p : level.bounds) bounds.push_back(&p);
  // Obstacles and coins share level.parts and are split here by group; within each group the parts
  // keep their order. The pointers refer to the caller's level, which stays unchanged while the
  // text is built.
  for (const PlacedPart& p : level.parts) (p.group == PartGroup::coins ? coins : obstacles).push_back(&p);
  group("bounds", bounds);
  group("obstacles", obstacles);
  group("coins", coins);
  for (const std::string& kept : level.kept_children) children.push_back("  " + kept);
  if (level.crossing) {
    std::string c = "  {\"name\": \"" + std::string(kCrossingName) + "\", " + PoseMembers(level.crossing->pose);
    const Json body = Json::parse(level.crossing->body);
    for (const auto& [k, v] : body.items()) c += ", " + Json(k).dump() + ": " + Inline(v);
    children.push_back(c + "}");
  }
  for (size_t i = 0; i < children.size(); ++i) out += children[i] + (i + 1 < children.size() ? ",\n" : "\n");
  return out + " ]\n}\n";
}

namespace {
// The table with the level's row in place of its own, or after the last when appended.
std::string TableWith(const std::string& data_dir, const LevelDocument& level, bool append) {
  const std::string key = TableKey(data_dir);
  const Json table = ReadTable(data_dir, key);
  const Json& rows = table["levels"];
  // The row to be added is counted already. With 12 rows in the table, appending gives 13, and 13
  // is then the only number accepted; without append the number must be from 1 to 12.
  const size_t count = rows.size() + (append ? 1 : 0);
  if (level.number < 1 || static_cast<size_t>(level.number) > count)
    Refuse(key, "has no level " + std::to_string(level.number) + " to write");
  if (append && static_cast<size_t>(level.number) != count)
    Refuse(key, "holds " + std::to_string(rows.size()) + " levels: level " + std::to_string(level.number) + " cannot be added after them");
  std::string out = "{\n \"levels\": [\n";
  // When appending, the last turn of the loop is past the end of rows. It is also the level's own
  // row, so RecordLine is chosen and rows[i] is not touched.
  for (size_t i = 0; i < count; ++i)
    out += "  " + (static_cast<int>(i) + 1 == level.number ? RecordLine(level.record) : Inline(rows[i])) + (i + 1 < count ? ",\n" : "\n");
  return out + " ]\n}\n";
}

// The file's text with a line added after the last line holding marker, in the list's own form.
std::string WithLineAfterLast(const std::string& data_dir, const std::string& key, const std::string& marker, const std::string& line) {
  // Works on the raw text instead of parsed JSON, so that the rest of the file stays exactly as it
  // was.
  const std::string text = engine::Files::ReadAll(engine::Files::Join(data_dir, key));
  const size_t at = text.rfind(marker);
  if (at == std::string::npos) Refuse(key, "has no entry like '" + marker + "' to add '" + line + "' after");
  const size_t end = text.find('\n', at);
  // The entry must end its line with a bare "}". A line ending in "}," has another entry after it,
  // and the new line, which brings a comma before it and none after, would break the list there.
  if (end == std::string::npos || end == 0 || text[end - 1] != '}') Refuse(key, "its last '" + marker + "' entry does not end a line");
  const size_t start = text.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
  const size_t indent = text.find_first_not_of(' ', start) - start;
  // The last entry had no comma; the new one takes its indent and ends the list.
  return text.substr(0, end) + ",\n" + std::string(indent, ' ') + line + text.substr(end);
}

// The catalogue file that lists the level table: the levels' own entries go there.
std::string LevelCatalogueKey(const std::string& data_dir) {
  std::string found;
  EachCatalogueItem(data_dir, [&](const std::string&, const Json& item, const std::string& key) {
    if (item.value("name", "") != "level_config") return false;
    // This is the key of the catalogue file itself, not of the table that the entry points to.
    found = key;
    return true;
  });
  if (found.empty()) throw std::runtime_error("no catalogue of '" + data_dir + "' lists the level table \"level_config\"");
  return found;
}
}  // namespace

std::string TableText(const std::string& data_dir, const LevelDocument& level) { return TableWith(data_dir, level, false); }

std::string RowText(const LevelConfig& record) { return RecordLine(record); }

// This is also the highest level number, and the next one is what Append accepts.
int Count(const std::string& data_dir) {
  const std::string key = TableKey(data_dir);
  return static_cast<int>(ReadTable(data_dir, key)["levels"].size());
}

namespace {
// Sets the level's share in a list of shares as the finish table and its generator's input hold it.
void SetShareIn(Json& shares, const LevelDocument& level) {
  // Indexing adds a null member when "progressList" is missing, and the next line makes it an
  // array. The name stays a reference into shares, so changes to it reach the caller's document.
  Json& list = shares["progressList"];
  if (!list.is_array()) list = Json::array();
  bool found = false;
  // Each entry with the level's number is set, even to the default share: an existing entry is
  // never removed.
  for (Json& s : list)
    if (s.value("level", 0) == level.number) s["progress"] = level.required_share, found = true;
  // A level without its own entry takes the default share; it gets one only when its share differs.
  if (!found && level.required_share != shares.value("defaultProgress", 0.9)) {
    list.push_back(Json{{"level", level.number}, {"progress", level.required_share}});
    // Keeps the list in level order: adding 5 to entries for 3 and 7 gives 3, 5, 7.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) { return a.value("level", 0) < b.value("level", 0); });
  }
}
}  // namespace

std::string SharesText(const std::string& data_dir, const LevelDocument& level) {
  Json shares = ReadData(data_dir, kSharesKey);
  SetShareIn(shares, level);
  // The count is taken after SetShareIn, which may have added an entry, and is updated only in
  // files that have this member.
  if (shares.contains("preProgressListCount")) shares["preProgressListCount"] = shares["progressList"].size();
  // Laid out a member a line, one space an indent, as the table's generator writes it.
  std::function<std::string(const Json&, int)> pretty = [&](const Json& v, int depth) -> std::string {
    // Members sit one space deeper than the brace that closes them: at depth 0 that is one space
    // and none.
    const std::string pad(depth + 1, ' '), close(depth, ' ');
    if (v.is_object() && !v.empty()) {
      std::string o = "{\n";
      size_t n = 0;
      for (const auto& [k, x] : v.items()) o += pad + Json(k).dump() + ": " + pretty(x, depth + 1) + (++n < v.size() ? ",\n" : "\n");
      return o + close + "}";
    }
    // Empty arrays and objects fall through to Inline and stay on one line as "[]" or "{}".
    if (v.is_array() && !v.empty()) {
      std::string o = "[\n";
      for (size_t i = 0; i < v.size(); ++i) o += pad + pretty(v[i], depth + 1) + (i + 1 < v.size() ? ",\n" : "\n");
      return o + close + "]";
    }
    return Inline(v);
  };
  return pretty(shares, 0) + "\n";
}

std::string SharesInputPath(const std::string& data_dir) {
  // The tools folder is looked for beside the data folder: "repo/data" leads to "repo/tools".
  const std::filesystem::path tools = std::filesystem::path(data_dir).lexically_normal().parent_path() / "tools";
  // An empty path tells Save and Append that there is no generator here and so no input to keep in
  // step.
  if (!std::filesystem::is_regular_file(tools / "make_end_point_data.py")) return "";
  return (tools / "level_shares.json").string();
}

std::string SharesInputText(const std::string& input_path, const LevelDocument& level) {
  Json shares;
  try {
    shares = Json::parse(engine::Files::ReadAll(input_path));
  } catch (const std::exception& e) {
    throw std::runtime_error("'" + input_path + "' cannot be read: " + e.what());
  }
  // A missing "progressList" becomes null when indexed and fails the array test, so it is refused
  // here before SetShareIn could start a new list.
  if (!shares.is_object() || !shares.contains("defaultProgress") || !shares["progressList"].is_array())
    Refuse(input_path, "has no \"defaultProgress\" and \"progressList\"");
  SetShareIn(shares, level);
  // A level a line, as the file is kept.
  std::string out = "{\n \"defaultProgress\": " + Inline(shares["defaultProgress"]) + ",\n \"progressList\": [\n";
  const Json& list = shares["progressList"];
  for (size_t i = 0; i < list.size(); ++i) out += "  " + Inline(list[i]) + (i + 1 < list.size() ? ",\n" : "\n");
  return out + " ]\n}\n";
}

// Adds the level after the last one. The table text and the catalogue text are built before the
// first write, so a wrong number, name or catalogue form is refused with the files untouched. The
// table is written last: the level counts as present only once its elements, its catalogue entry
// and its share are in place.
void Append(const std::string& data_dir, const LevelDocument& level, const std::string& route_text) {
  const std::string table = TableWith(data_dir, level, true);  // refuses a number that is not the next
  // Level 7 must be named "level_07", and its elements "level_07_elements" in the record as well
  // as in the document.
  const std::string name = "level_" + TwoDigits(level.number);
  if (level.record.level_name != name || level.record.elements_prefabs != name + "_elements" || level.elements_name != level.record.elements_prefabs)
    Refuse(TableKey(data_dir), "level " + std::to_string(level.number) + " must be named '" + name + "' with elements '" + name +
                                   "_elements' (it is '" + level.record.level_name + "' with '" + level.record.elements_prefabs + "')");
  // A second entry of the same name would never be found, as CatalogueKey stops at the first.
  if (!CatalogueKey(data_dir, level.record.elements_prefabs, "Prefab").empty())
    Refuse(LevelCatalogueKey(data_dir), "already lists '" + level.record.elements_prefabs + "'");
  // The new elements file goes into the folder of the level before it. So the table must already
  // hold at least one level, and that level must load.
  const LevelDocument last = Load(data_dir, level.number - 1);
  const std::string folder = std::filesystem::path(ElementsKey(data_dir, last.record)).parent_path().string();
  const std::string elements_key = (folder.empty() ? "" : folder + "/") + level.elements_name + ".json";
  const std::string catalogue = LevelCatalogueKey(data_dir);
  const std::string catalogue_text = WithLineAfterLast(
      data_dir, catalogue, "\"type\": \"Prefab\"",
      "{\"name\": " + Json(level.elements_name).dump() + ", \"type\": \"Prefab\", \"data\": " + Json(elements_key).dump() + "}");
  WriteIfChanged(data_dir, elements_key, ElementsText(level));
  // An empty route text means a level without a route: neither a route file nor an entry in the
  // module's list is written.
  if (!route_text.empty()) {
    const std::string module_key = std::string(TruckReportLogic::kRouteFolder) + ".json";
    const std::string config = TruckReportLogicNames::level_point_ + std::to_string(level.number);
    // The marker stops after the common start of the names, without a closing quote, so it matches
    // the entry of any route number and the search ends at the last of them.
    const std::string module_text = WithLineAfterLast(
        data_dir, module_key, "\"config_name\": \"" + std::string(TruckReportLogicNames::level_point_),
        "{\"config_name\": " + Json(config).dump() + ", \"config_file\": " + Json(RouteKey(level.number)).dump() + "}");
    // The route file goes first, so the list does not name a file that has yet to be written.
    WriteIfChanged(data_dir, RouteKey(level.number), route_text);
    WriteIfChanged(data_dir, module_key, module_text);
  }
  WriteIfChanged(data_dir, catalogue, catalogue_text);
  if (const std::string input = SharesInputPath(data_dir); !input.empty()) WriteFileIfChanged(input, input, SharesInputText(input, level));
  WriteIfChanged(data_dir, kSharesKey, SharesText(data_dir, level));
  WriteIfChanged(data_dir, TableKey(data_dir), table);
}

// For a level that the table and the catalogue already list; a new one goes through Append. The
// files are written one after another, so an error partway leaves the earlier ones with their new
// text.
void Save(const std::string& data_dir, const LevelDocument& level) {
  // The elements first: a table row never names elements that are not written.
  WriteIfChanged(data_dir, ElementsKey(data_dir, level.record), ElementsText(level));
  WriteIfChanged(data_dir, TableKey(data_dir), TableText(data_dir, level));
  // The table is generated from an input of its own where its generator stands beside the data (the
  // repository's data folder): the input is written first, so the generator writes the same table.
  if (const std::string input = SharesInputPath(data_dir); !input.empty()) WriteFileIfChanged(input, input, SharesInputText(input, level));
  WriteIfChanged(data_dir, kSharesKey, SharesText(data_dir, level));
}

}  // namespace LevelFiles
