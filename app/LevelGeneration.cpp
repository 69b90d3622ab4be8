/*
 * Generates new levels by drawing layouts and testing them, and appends an earlier generation's
 * output to a data folder. Generation works on a scratch copy of the data: each draw passes the
 * cheap checks first, is then written into the copy, and is played there by child processes whose
 * printed lines decide whether it is kept. Kept levels are written to the output folder as
 * configuration, routes, driving lines and pictures. Appending reads that same folder layout back,
 * so a change to what one side writes must be matched in what the other reads.
 */
#include "app/LevelGeneration.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ChildProcess.h"
#include "app/ContactSheet.h"
#include "app/GalleryGame.h"
#include "app/TemporaryFolder.h"
#include "autopilot/PlayerReport.h"
#include "engine/assets/AssetStore.h"
#include "engine/platform/Files.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Screen.h"
#include "workshop/LayoutDistance.h"
#include "workshop/LevelFiles.h"
#include "workshop/LevelGenerator.h"

#ifndef DOCKRUN_DEFAULT_DATA_DIR
// Used when the build names no data folder; being relative, it is resolved against the current
// directory.
#define DOCKRUN_DEFAULT_DATA_DIR "data"
#endif

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Players a skill proves each layout with; the draws a level may take before the run gives up.
constexpr int kProvingPlayers = 5;
// Multiplied by the levels asked for and shared by the whole run: three levels give 360 draws, and
// one hard level may use up most of them.
constexpr int kDrawsPerLevel = 120;
// The casual players' attempts on average a kept level may ask, at most.
constexpr double kMostCasualAttempts = 1.4;
constexpr int kPictureWidth = 540, kPictureHeight = 960;

// Runs the dockruns, jobs at a time; each one's output and whether it ended as a finished run does.
std::vector<std::string> RunAll(const std::vector<std::vector<std::string>>& runs, int jobs) {
  // Sized up front so that outs[i] belongs to runs[i] whatever order the children end in; Prove
  // finds its players by index.
  std::vector<std::string> outs(runs.size());
  // A batch must end before the next one starts: 11 runs with 4 jobs go as 4, 4 and 3. jobs must
  // be at least 1, or from would never advance.
  for (size_t from = 0; from < runs.size(); from += static_cast<size_t>(jobs)) {
    std::vector<std::future<std::string>> batch;
    for (size_t i = from; i < std::min(runs.size(), from + static_cast<size_t>(jobs)); ++i)
      batch.push_back(std::async(std::launch::async, [&runs, i] {
        int status = 0;
        std::string out = ReadToEnd(SpawnChild(runs[i]), status);
        // Exit statuses 0 and 3 both count as a finished run. Any other status, or death by a
        // signal, throws inside the task.
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3))
          throw std::runtime_error("a proving run failed (again: " + CommandText(runs[i]) + ")");
        return out;
      }));
    // get() rethrows a task's exception here. The futures left in the batch then wait for their
    // tasks as they are destroyed, so no task outlives runs, which it holds by reference.
    for (size_t i = 0; i < batch.size(); ++i) outs[from + i] = batch[i].get();
  }
  return outs;
}

// What the players showed about one draw. The expert's seconds and hits mean something only when
// expert_won is set, and route_text is empty when no route could be read.
struct Proof {
  bool expert_won = false;
  double expert_seconds = 0;
  int expert_hits = 0;
  PlayerLevelTally casual, novice;
  std::string route_text;
};

// Gathers the plays of one skill from the kProvingPlayers outputs starting at from, and sums them
// up for one level. Missing plays throw, which ends the whole run instead of refusing the draw.
PlayerLevelTally Tallied(const std::vector<std::string>& outs, size_t from, int level) {
  std::vector<PlayerPlay> plays;
  for (size_t i = from; i < from + kProvingPlayers; ++i) {
    std::istringstream in(outs[i]);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("player: ", 0) == 0) plays.push_back(PlayerReport::ParsePlay(line.substr(8)));
  }
  const auto tallies = PlayerReport::Tally(plays);
  if (tallies.empty() || tallies.front().level != level) throw std::runtime_error("the players printed no play of level " + std::to_string(level));
  return tallies.front();
}

// The expert (recording its route), the casual and the novice players on the data copy.
Proof Prove(const std::string& program, const std::string& data, const std::string& routes, int level, uint64_t seed, int jobs) {
  const std::string n = std::to_string(level);
  // The order of runs is relied on below: 0 is the expert, 1 to 5 the casual players, 6 to 10 the
  // novices. Casual and novice player k share the seed seed + k.
  std::vector<std::vector<std::string>> runs{{program, "--data", data, "--autopilot", "--levels", n, "--record-routes", routes, "--log", "-"}};
  for (const char* skill : {"casual", "novice"})
    for (int k = 0; k < kProvingPlayers; ++k)
      runs.push_back({program, "--data", data, "--autopilot", "--skill", skill, "--levels", n, "--player", std::to_string(k), "--seed",
                      std::to_string(seed + static_cast<uint64_t>(k)), "--log", "-"});
  const std::vector<std::string> outs = RunAll(runs, jobs);
  Proof p;
  std::istringstream in(outs[0]);
  // From "level 12: won in 41.5 s, 0" this takes 41.5 as the seconds and 0 as the hits. Without
  // such a line expert_won stays false and the caller refuses the draw.
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("level " + n + ": won in ", 0) != 0) continue;
    p.expert_won = true;
    p.expert_seconds = std::atof(line.c_str() + line.find("won in ") + 7);
    p.expert_hits = std::atoi(line.c_str() + line.find(" s, ") + 4);
  }
  p.casual = Tallied(outs, 1, level);
  p.novice = Tallied(outs, 1 + kProvingPlayers, level);
  const std::string route = engine::Files::Join(routes, fs::path(LevelFiles::RouteKey(level)).filename().string());
  // A route that cannot be read is no error here; the empty text makes the caller refuse the draw.
  if (const auto text = engine::Files::TryReadAll(route, engine::Files::kOwnFile)) p.route_text = *text;
  std::error_code error;
  // A refused draw's level number is used again, so a route left behind could be taken for the
  // next draw's. The error code keeps a missing file from throwing.
  fs::remove(route, error);
  return p;
}

// A draw that passed every check, with the evidence for it. Its place in the list fixes its
// number: shipped levels plus index plus 1.
struct Kept {
  GeneratedLayout layout;
  Proof proof;
};

// The whole line becomes one phase in drive gear, dumped without spaces; Spaced adds them
// afterwards.
std::string LineText(const std::vector<std::array<double, 2>>& line) {
  Json points = Json::array();
  for (const auto& p : line) points.push_back({p[0], p[1]});
  return Json::array({Json{{"gear", "drive"}, {"points", points}}}).dump();
}

// "[{"gear":"drive",...}]" in the content test's own spacing.
std::string Spaced(std::string text) {
  // Adds a space after each colon and comma outside strings, so [1.0,2.0] becomes [1.0, 2.0]. Each
  // quote flips in_string, so the text must hold no escaped quotes.
  std::string out;
  bool in_string = false;
  for (char ch : text) {
    out += ch;
    if (ch == '"') in_string = !in_string;
    if (!in_string && (ch == ':' || ch == ',')) out += ' ';
  }
  return out;
}

// Creates the parent folders first, because the output's subfolders need not exist yet.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  engine::Files::WriteAtomic(path, text);
}

// Builds the shared files as text while writing each level's own files, then writes the shared
// ones once after the loop.
void WriteOut(const std::string& data, const std::string& out, const std::vector<Kept>& kept) {
  std::string rows, prefabs, lines, difficulty, descriptions;
  const Json shares = Json::parse(engine::Files::ReadAll(engine::Files::Join(data, LevelFiles::kSharesKey)));
  Json own = Json::array();
  for (size_t i = 0; i < kept.size(); ++i) {
    const LevelDocument& level = kept[i].layout.level;
    // JSON allows no comma after the last item, so the last level gets a bare line end.
    const std::string comma = i + 1 < kept.size() ? ",\n" : "\n";
    rows += "  " + LevelFiles::RowText(level.record) + comma;
    // The comma comes first here because the level_config entry always stands before these in the
    // catalogue.
    prefabs += ",\n    {\"name\": \"" + level.elements_name + "\", \"type\": \"Prefab\", \"data\": \"levels/" + level.elements_name + ".json\"}";
    Write(engine::Files::Join(out, "levels/" + level.elements_name + ".json"), LevelFiles::ElementsText(level));
    Write(engine::Files::Join(out, LevelFiles::RouteKey(level.number)), kept[i].proof.route_text);
    lines += " \"" + level.record.level_name + "\": " + Spaced(LineText(kept[i].layout.line)) + comma;
    difficulty += PlayerReport::LevelLine("casual", kept[i].proof.casual) + "\n";
    descriptions += level.record.level_name + " " + level.record.stage_name + " " + level.record.truck_name + ": " + kept[i].layout.description +
                    "; novice " + PlayerReport::LevelLine("novice", kept[i].proof.novice) + "\n";
    // Only a share that differs from the default is listed; RunAppendLevels starts from the same
    // default when a level has no entry.
    if (level.required_share != shares.value("defaultProgress", 0.9)) own.push_back({{"level", level.number}, {"progress", level.required_share}});
  }
  Write(engine::Files::Join(out, "config/level_config.json"), "{\n \"levels\": [\n" + rows + " ]\n}\n");
  Write(engine::Files::Join(out, "catalogue/levels.json"),
        "{\n  \"name\": \"levels\",\n  \"path\": \"\",\n  \"datas\": [\n    {\"name\": \"level_config\", \"type\": \"Config\", \"data\": "
        "\"config/level_config.json\"}" + prefabs + "\n  ]\n}\n");
  Json own_shares{{"defaultProgress", shares.value("defaultProgress", 0.9)}, {"progressList", own}};
  Write(engine::Files::Join(out, LevelFiles::kSharesKey), own_shares.dump(1) + "\n");
  Write(engine::Files::Join(out, "driving_lines.json"), "{\n" + lines + "}\n");
  Write(engine::Files::Join(out, "difficulty.txt"), difficulty);
  Write(engine::Files::Join(out, "levels.txt"), descriptions);
}

// Each level at its start as the game shows it, drawn offscreen, and the sheet of them all.
void WritePictures(const std::string& data, const std::string& out, const std::vector<Kept>& kept) {
  // Declared before the games in the loop, since each needs a current GL context until it is
  // destroyed.
  engine::OffscreenContext context(kPictureWidth, kPictureHeight, 4);
  engine::Screen::SetSize(kPictureWidth, kPictureHeight);
  engine::AssetStore fonts(data);
  const auto font = fonts.Load<engine::FontAsset>("fonts/DejaVuSans.ttf")->font;
  ContactSheet sheet(kPictureWidth / 2, kPictureHeight / 2, 4, *font);
  for (const Kept& k : kept) {
    const LevelDocument& level = k.layout.level;
    // Boots from the scratch copy, which holds the kept levels under these numbers; the shipped
    // data does not.
    GalleryGame game(data, level.number, kPictureWidth, kPictureHeight);
    // The truck must be placed and the opening show over, or the picture would catch the level
    // half set up.
    if (!game.StepUntilSettled() || !game.StepUntilPlayable()) throw std::runtime_error(level.record.level_name + " never came up to be pictured");
    game.Step(20);
    const std::vector<uint8_t> pixels = game.Draw(context);
    engine::WritePng(engine::Files::Join(out, level.record.level_name + "_start.png"), kPictureWidth, kPictureHeight, pixels);
    sheet.Add(level.record.level_name + " " + level.record.truck_name, pixels, kPictureWidth, kPictureHeight,
              PlayerReport::LevelLine("casual", k.proof.casual));
  }
  sheet.Write(engine::Files::Join(out, "contact_sheet.png"), engine::Files::Join(out, "index.txt"));
}
}  // namespace

// Each draw goes through the checks from cheapest to dearest: layout, course, distance, then
// eleven child runs. A refusal prints its reason and moves on to the next draw; an exception ends
// the run with 1.
int RunGenerateLevels(const CommandLine& cl, const std::string& program) {
  const std::string data_dir = cl.data_dir.empty() ? DOCKRUN_DEFAULT_DATA_DIR : cl.data_dir;
  const int jobs = cl.jobs ? cl.jobs : 4;
  try {
    TemporaryFolder scratch("dockrun-generate");
    const std::string data = engine::Files::Join(scratch.path(), "data"), routes = engine::Files::Join(scratch.path(), "routes");
    // Draws are written into this copy and the players read it, so the source data folder stays
    // unchanged.
    fs::copy(data_dir, data, fs::copy_options::recursive);
    PartShapes shapes(data);
    StageDraw stage;
    // A nested try of its own, so that a bad stage returns 2 and not the 1 of other failures.
    try {
      stage = ReadStageDraw(data, cl.stage, shapes);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "dockrun: invalid value '%s' for --stage: %s\n", cl.stage.c_str(), e.what());
      return 2;
    }
    const int shipped = LevelFiles::Count(data);
    // The levels a draw must differ from: the shipped ones now, and each kept one as it is added.
    std::vector<LevelDocument> others;
    for (int n = 1; n <= shipped; ++n) others.push_back(LevelFiles::Load(data, n));
    std::vector<Kept> kept;
    for (int draw = 0; static_cast<int>(kept.size()) < cl.generate_levels && draw < kDrawsPerLevel * cl.generate_levels; ++draw) {
      // Advances only when a level is kept. With 40 shipped and 2 kept, each draw is tried as
      // level 43 until one passes.
      const int number = shipped + static_cast<int>(kept.size()) + 1;
      // Depends only on the run's seed and the draw, so the same command repeats the same draws:
      // seed 2, draw 5 gives 2000011.
      const uint64_t seed = cl.seed * 1000003u + static_cast<uint64_t>(draw);
      std::string why;
      // The stage's trucks in turn, so the levels of one run do not all drive the one a draw favours.
      const std::string& truck = stage.trucks[(kept.size() + cl.seed) % stage.trucks.size()];
      // The truck's index moves with the kept count, not the draw, so refusals retry the same
      // truck with a new seed. With seed 1 and three trucks, kept levels take indexes 1, 2, 0.
      std::optional<GeneratedLayout> layout = GenerateLayout(stage, shapes, truck, number, seed, why);
      const auto refuse = [&](const std::string& reason) { std::printf("draw %d: %s\n", draw, reason.c_str()); };
      if (!layout) {
        refuse(why);
        continue;
      }
      // One level of each course a run: a run of one stage reads as a run of different levels.
      if (std::any_of(kept.begin(), kept.end(), [&](const Kept& k) { return k.layout.course == layout->course; })) {
        refuse("its course, " + layout->course + ", is kept already");
        continue;
      }
      // Larger than any real distance, so with no other levels to compare the draw passes.
      double nearest = 1e9;
      std::string nearest_name;
      for (const LevelDocument& o : others)
        if (const double dist = LayoutDistance(layout->level, o, shapes); dist < nearest) nearest = dist, nearest_name = o.record.level_name;
      if (nearest < kMinLayoutDistance) {
        refuse("too like " + nearest_name + " (" + std::to_string(nearest) + " m)");
        continue;
      }
      // The first draw for a number appends it; after a refusal the copy already holds that
      // number, so the next draw overwrites it. With 40 shipped levels, draw 0 appends level 41
      // and draw 1 saves over it.
      if (LevelFiles::Count(data) < number) LevelFiles::Append(data, layout->level, "");
      else LevelFiles::Save(data, layout->level);
      // Draws are 101 seeds apart and players add 0 to 4, so no two draws of a run share a player
      // seed.
      Proof proof = Prove(program, data, routes, number, cl.seed * 7919u + static_cast<uint64_t>(draw) * 101u, jobs);
      const double limit = std::atof(layout->level.record.level_time.c_str());
      // With a limit of 120 s the expert must finish within 90 s. A missing route refuses the draw
      // too, since appending a level requires one.
      if (!proof.expert_won || proof.expert_hits > 0 || proof.expert_seconds > 0.75 * limit || proof.route_text.empty()) {
        refuse("the expert did not win it with a quarter of the time left and no hits");
        continue;
      }
      // Every casual player must win, and an average of exactly 1.4 still passes: five players
      // with seven attempts do, with eight (1.6) they do not. The novices' results are only
      // reported.
      if (proof.casual.wins < proof.casual.players || proof.casual.attempts_mean > kMostCasualAttempts) {
        refuse("too hard: " + PlayerReport::LevelLine("casual", proof.casual));
        continue;
      }
      std::printf("draw %d kept as %s (%s, nearest %s at %.1f m): %s\n  %s\n", draw, layout->level.record.level_name.c_str(), truck.c_str(),
                  nearest_name.c_str(), nearest, layout->description.c_str(), PlayerReport::LevelLine("casual", proof.casual).c_str());
      std::fflush(stdout);
      // Copied before the layout is moved into kept on the next line; the other way round would
      // store an emptied level.
      others.push_back(layout->level);
      kept.push_back({std::move(*layout), std::move(proof)});
    }
    fs::create_directories(cl.out);
    // Written even when fewer levels were kept than asked, so a run that returns 1 here still
    // leaves its results.
    WriteOut(data, cl.out, kept);
    WritePictures(data, cl.out, kept);
    if (static_cast<int>(kept.size()) < cl.generate_levels) {
      std::fprintf(stderr, "dockrun: only %zu of %d levels of %s were kept\n", kept.size(), cl.generate_levels, cl.stage.c_str());
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dockrun: %s\n", e.what());
    return 1;
  }
}

// Appends one level at a time, straight into the data folder, and edits the driving lines file
// only once all levels are in.
int RunAppendLevels(const CommandLine& cl) {
  const std::string data_dir = cl.data_dir.empty() ? DOCKRUN_DEFAULT_DATA_DIR : cl.data_dir;
  try {
    const std::string in = cl.append_levels;
    const Json shares = Json::parse(engine::Files::ReadAll(engine::Files::Join(in, LevelFiles::kSharesKey)));
    Json lines = Json::object();
    // This file is optional; without it lines stays empty and no driving line is added.
    if (const auto text = engine::Files::TryReadAll(engine::Files::Join(in, "driving_lines.json"))) lines = Json::parse(*text);
    const int count = LevelFiles::Count(in);
    std::string added;
    for (int i = 1; i <= count; ++i) {
      LevelDocument level = LevelFiles::Load(in, i);
      // Counted again for each level, because the Append below has just made the folder one
      // longer.
      level.number = LevelFiles::Count(data_dir) + 1;
      level.required_share = shares.value("defaultProgress", 0.9);
      for (const Json& s : shares.value("progressList", Json::array()))
        if (s.value("level", 0) == level.number) level.required_share = s.value("progress", level.required_share);
      // The route file goes by the number in the level's name, read after its first six
      // characters, not by i: the first level of a generation may well be number 41.
      const std::string route = engine::Files::Join(in, LevelFiles::RouteKey(std::atoi(level.record.level_name.c_str() + 6)));
      const auto route_text = engine::Files::TryReadAll(route);
      // Checked before Append, so a level without a route is never added.
      if (!route_text) throw std::runtime_error("'" + route + "': " + level.record.level_name + " has no reference route");
      LevelFiles::Append(data_dir, level, *route_text);
      added += (added.empty() ? "" : ", ") + level.record.level_name;
    }
    if (!cl.driving_lines.empty()) {
      std::string text = engine::Files::ReadAll(cl.driving_lines);
      // After the last level's phases, before the file's closing brace.
      const size_t close = text.rfind('}');
      // Finds the last ']' before the closing brace, which ends the last level's phases; without
      // either there is no place to insert, and the file is left as it was.
      const size_t end = close == std::string::npos ? close : text.rfind(']', close);
      if (end == std::string::npos) throw std::runtime_error("'" + cl.driving_lines + "' does not end with a level's driving line");
      std::string more;
      // Each entry starts with its comma, since it follows one already in the file.
      for (const auto& [name, phases] : lines.items()) more += ",\n \"" + name + "\": " + Spaced(phases.dump());
      text.insert(end + 1, more);
      engine::Files::WriteAtomic(cl.driving_lines, text);
    }
    std::printf("appended %s\n", added.empty() ? "no level" : added.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dockrun: %s\n", e.what());
    return 1;
  }
}
