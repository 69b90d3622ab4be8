#pragma once
#include <string>
#include <vector>

#include "workshop/LevelDocument.h"

/// A level's files in the data folder, in the game's own formats: the level table's row (the
/// "level_config" file), the elements template the row names, and the required share in the finish
/// table (config/end_point_progress.json).
namespace LevelFiles {
/// Reads level `number` (from 1) of the data folder; throws naming the file, and the key or value at
/// fault, when a file cannot be read or holds what the workshop cannot keep.
LevelDocument Load(const std::string& data_dir, int number);
/// How many levels the data folder's table holds; throws naming the table when it cannot be read.
int Count(const std::string& data_dir);
/// Writes the level back, each file through a temporary file and a rename; a file whose content
/// would not change is left untouched. Where the finish table's generator stands beside the data, its
/// input of shares is written too, so the generated table stays what the generator writes. Throws naming the file that could not be written.
void Save(const std::string& data_dir, const LevelDocument& level);

/// Adds the level after the last of the data folder's list (its number must be the next one): its
/// elements file beside the last level's, its catalogue entry after the last level's, its reference
/// route (when route_text is not empty) with its entry in the road-point module, its share when it
/// is not the default, and its table row last, so the list never names a level whose files are not
/// there. Throws naming the file or the value at fault.
void Append(const std::string& data_dir, const LevelDocument& level, const std::string& route_text);

/// The texts Save writes, as they would stand in the files.
std::string ElementsText(const LevelDocument& level);
/// The level's row of the table, on one line as the table holds it.
std::string RowText(const LevelConfig& record);
/// The whole level table with the level's row replaced.
std::string TableText(const std::string& data_dir, const LevelDocument& level);
/// The finish table with the level's share set.
std::string SharesText(const std::string& data_dir, const LevelDocument& level);

/// The finish table's generator input (tools/level_shares.json beside the data folder), where the
/// generator (tools/make_end_point_data.py) stands beside the data; "" where it does not (a copy).
std::string SharesInputPath(const std::string& data_dir);
/// That input with the level's share set, as Save writes it; throws naming the file it cannot read.
std::string SharesInputText(const std::string& input_path, const LevelDocument& level);

/// The data keys of the level's files: the level table, the elements template and the finish table.
std::string TableKey(const std::string& data_dir);
std::string ElementsKey(const std::string& data_dir, const LevelConfig& record);
/// The data key a catalogue item of the type names (the catalogue files' "path" and "data"), or ""
/// when no catalogue file lists it.
std::string CatalogueKey(const std::string& data_dir, const std::string& name, const std::string& type);
/// The names of every catalogue item of the type, in the catalogue files' order.
std::vector<std::string> CatalogueNames(const std::string& data_dir, const std::string& type);
/// The data key of the level's reference route (the road-point module's "level_point_" + number).
std::string RouteKey(int number);
inline constexpr const char* kSharesKey = "config/end_point_progress.json";
}  // namespace LevelFiles
