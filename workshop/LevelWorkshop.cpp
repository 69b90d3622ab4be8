/*
 * Turns taps, drags and button presses into edits of one level and shows the outcome. Open must
 * come first, as it builds the editor, view and panel that the rest use. Input arrives through the
 * panel's callbacks and goes to the editor, which answers an edit with a refusal text, empty on
 * success; Done then reports it and redraws through Refresh. A picked part is an index in
 * selected_, a picked start, bay or crossing is named by mode_, and armed_ is the palette entry
 * waiting to be placed. Long work goes to jobs_, whose results Update collects and hands to
 * Finished.
 */
#include "workshop/LevelWorkshop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/frame_loop/Engine.h"
#include "engine/platform/Files.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "workshop/CrossingPart.h"
#include "workshop/LevelChecks.h"
#include "workshop/LevelFiles.h"

namespace {
std::string Fixed(double v, int places) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  std::string s = buf;
  // Zeros are stripped just after a decimal point: 4.40 becomes 4.4 and 15.00 becomes 15, while 90
  // with no places must not shrink to 9.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

// The index at which two lists of parts first differ (where a place put its part).
size_t FirstDifference(const std::vector<PlacedPart>& a, const std::vector<PlacedPart>& b) {
  // With one part inserted, the lists agree up to its place. A part added at the end gives the old
  // list's size.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// Takes the text just when all of it is a number: "70" gives 70, while "", "70s" and a value too
// big for an int give otherwise.
int Whole(const std::string& text, int otherwise) {
  try {
    size_t used = 0;
    const int v = std::stoi(text, &used);
    return used == text.size() ? v : otherwise;
  } catch (const std::exception&) {
    return otherwise;
  }
}

constexpr double kBayStep = 0.1;   // metres a press widens or lengthens the bay
constexpr int kTimeStep = 10;      // seconds a press adds or takes
constexpr double kShareStep = 0.05;
}  // namespace

void LevelWorkshop::Open(const std::string& data_dir, int number, std::unique_ptr<WorkshopJobs> jobs) {
  data_dir_ = data_dir;
  // May be null: the workshop then edits and saves, but refuses test drives and proofs and records
  // no route.
  jobs_ = std::move(jobs);
  LevelDocument level = LevelFiles::Load(data_dir, number);
  // Made before the view, which is given the editor's shapes.
  editor_ = std::make_unique<LevelEditor>(level, data_dir);
  palette_ = StagePalette(data_dir, level.record.stage_name);
  trucks_ = LevelFiles::CatalogueNames(data_dir, "Truck");
  // Looked up by name first, so a world that has an event system does not get a second one.
  if (!engine::Engine::Current()->world().FindGameObject("EventSystem"))
    engine::CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
  view_ = std::make_unique<WorkshopView>(LevelFiles::CatalogueKey(data_dir, level.record.stage_name, "Stage"), editor_->shapes());

  using A = WorkshopPanel::Action;
  // The callbacks hold this, so the workshop must stay at its address while the panel lives.
  // SetMode and OnStage light buttons by the ids "start" and "bay", which must match the ones
  // here.
  std::vector<A> actions = {
      {"undo", "Undo", [this] { Undo(); }},
      {"redo", "Redo", [this] { Redo(); }},
      {"delete", "Delete", [this] { DeleteSelected(); }},
      {"turn_left", "Turn -15", [this] { Turn(-1); }},
      {"turn_right", "Turn +15", [this] { Turn(1); }},
      {"start", "Start", [this] { SetMode(mode_ == "start" ? "" : "start"); }},
      {"bay", "Bay", [this] { SetMode(mode_ == "bay" ? "" : "bay"); }},
      // The picked wall or decal is sized by these, or else the bay.
      {"bay_narrower", "Size W -", [this] { Cycle("bay_width", -1); }},
      {"bay_wider", "Size W +", [this] { Cycle("bay_width", 1); }},
      {"bay_shorter", "Size L -", [this] { Cycle("bay_length", -1); }},
      {"bay_longer", "Size L +", [this] { Cycle("bay_length", 1); }},
      {"share_less", "Share -", [this] { Cycle("share", -1); }},
      {"share_more", "Share +", [this] { Cycle("share", 1); }},
      {"time_less", "Time -", [this] { Cycle("time", -1); }},
      {"time_more", "Time +", [this] { Cycle("time", 1); }},
      {"hearts_less", "Hearts -", [this] { Cycle("hearts", -1); }},
      {"hearts_more", "Hearts +", [this] { Cycle("hearts", 1); }},
      {"truck", "Truck", [this] { Cycle("truck", 1); }},
      {"type", "Type", [this] { Cycle("type", 1); }},
      {"test_drive", "Test drive", [this] { TestDrive(); }},
      {"prove", "Prove", [this] { Prove(); }},
      {"save", "Save", [this] { Save(); }},
  };
  panel_ = std::make_unique<WorkshopPanel>(palette_, std::move(actions));
  panel_->on_stage = [this](WorkshopPointer::Phase p, engine::Vector2 at) { OnStage(p, at); };
  panel_->on_palette = [this](size_t i, WorkshopPointer::Phase p, engine::Vector2 at) { OnPalette(i, p, at); };
  panel_->SetTitle("Level " + std::to_string(number) + " - " + level.record.stage_name + " - workshop");
  // A level that is already at fault still opens, with the first fault shown as a refusal, so that
  // it can be mended.
  const auto problems = editor_->Problems();
  Say(problems.empty() ? "Tap a part to pick it, drag to move it; pick from the palette to place" : "This level has a fault: " + problems.front(),
      !problems.empty());
  screen_width_ = 0;  // laid out at the first frame
  Update();
}

void LevelWorkshop::Update() {
  // Does nothing until Open has made an editor.
  if (!editor_) return;
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (w != screen_width_ || h != screen_height_) {
    screen_width_ = w, screen_height_ = h;
    // The panel is laid out first because the stage is framed in the space it leaves free.
    const ScreenRect free = panel_->Layout(w, h);
    view_->Frame(editor_->level(), free, w, h);
    Refresh();
  }
  if (!jobs_) return;
  // Results are handled here, in the caller's own turn, so Finished can touch the panel and view
  // directly.
  for (const WorkshopJobResult& r : jobs_->TakeFinished()) Finished(r);
}

// The panel tells a refusal apart by the flag; the log gets it as a "refused: " prefix.
void LevelWorkshop::Say(const std::string& text, bool refusal) {
  message_ = text;
  if (panel_) panel_->SetMessage(text, refusal);
  engine::Log::Info(std::string("workshop: ") + (refusal ? "refused: " : "") + text);
}

std::string LevelWorkshop::Figures() const {
  const LevelDocument& l = editor_->level();
  // Text that is not a whole number counts as no clock, the same reading Cycle steps from.
  const int time = Whole(l.record.level_time, -1);
  std::string text = "time " + (time < 0 ? std::string("none") : std::to_string(time) + " s") + "   durability " + l.record.player_health +
                     "\nbay " + Fixed(l.finish.width, 2) + " x " + Fixed(l.finish.length, 2) + " m, share " +
                     Fixed(l.required_share * 100, 0) + " %\ntruck " + l.record.truck_name + "   type " + l.record.level_type;
  if (selected_) {
    const PlacedPart& p = l.parts[*selected_];
    text += "\npicked: " + PartPlace(p) + ", " + Fixed(p.yaw, 1) + " deg";
    // The size is shown just for parts that have a size rule, which are the ones the size buttons
    // act on.
    if (p.scale && SizeRuleOf(p.template_key)) text += ", " + Fixed((*p.scale)[0], 2) + " x " + Fixed((*p.scale)[2], 2) + " m";
  }
  if (mode_ == "crossing" && l.crossing)
    text += "\npicked: the crossing at (" + Fixed(l.crossing->pose.x, 1) + ", " + Fixed(l.crossing->pose.z, 1) + "), " +
            Fixed(l.crossing->pose.yaw, 1) + " deg";
  if (!proving_note_.empty()) text += "\n" + proving_note_;
  for (const ProvedSkill& s : proved_) {
    text += "\n" + s.skill + ": " + (s.won ? "won" : "lost") + ", " + std::to_string(s.attempts) + (s.attempts == 1 ? " try, " : " tries, ") +
            std::to_string(s.hearts_lost) + " hearts, plan " + Fixed(s.planning_seconds, 2) + " s" +
            (s.won || s.why.empty() || s.skill == "expert" ? "" : ": " + s.why);
    // Where a person got stuck, drawn in its colour with the way it last planned.
    if (!s.won && s.skill != "expert" && s.stuck_at)
      text += " (" + std::string(s.skill == "novice" ? "cyan" : "orange") + ", stuck at (" + Fixed(s.stuck_at->first, 1) + ", " +
              Fixed(s.stuck_at->second, 1) + "))";
    // The expert is the planner without limits: a level it cannot win has a fault to mend.
    if (!s.won && s.skill == "expert") {
      // The expert's reason gets a line of its own; a losing novice or casual player has it on the
      // result's line above.
      text += "\nwhy: " + s.why;
      // A way needs at least two points to be drawn. Without one, the planner's last result is
      // given in words, if there is any.
      if (s.best_way.size() > 1)
        text += "\nplanner's way (magenta) ends at (" + Fixed(s.best_way.back().first, 1) + ", " + Fixed(s.best_way.back().second, 1) + ")";
      else if (!s.last_plan.empty())
        text += "\nplanner's best: " + (s.last_plan == "none" ? std::string("no way at all from the start") : s.last_plan);
    }
  }
  return text;
}

// Brings the view and panel in line with the level, and is needed after a change to the level or
// to what is picked or armed.
void LevelWorkshop::Refresh() {
  // An edit may have shortened the list or removed the crossing. Both picks are checked before
  // Rebuild and Figures, which use the index to read the list.
  if (selected_ && *selected_ >= editor_->level().parts.size()) selected_.reset();
  if (mode_ == "crossing" && !editor_->level().crossing) mode_.clear();
  view_->Rebuild(editor_->level(), selected_, ways_, mode_ == "crossing");
  panel_->SetInfo(Figures());
  panel_->SetArmed(armed_);
}

// A refusal wins over news, and with both empty the last message stays.
void LevelWorkshop::Done(const std::string& refusal, const std::string& news) {
  if (!refusal.empty()) {
    Say(refusal, true);
  } else if (!news.empty()) {
    Say(news, false);
  }
  // Redraws after a refusal too, since a drag's preview may show the part where the level does not
  // have it.
  Refresh();
}

// An empty mode goes back to picking. The buttons pass that when their mode is already on, so a
// second press turns it off.
void LevelWorkshop::SetMode(const std::string& mode) {
  mode_ = mode;
  // An armed entry would take the next tap in OnStage before the mode is looked at.
  armed_.reset();
  panel_->SetActionOn("start", mode == "start");
  panel_->SetActionOn("bay", mode == "bay");
  Say(mode == "start" ? "Tap where the truck starts" : mode == "bay" ? "Tap where the bay lies" : "Tap a part to pick it", false);
  Refresh();
}

void LevelWorkshop::OnPalette(size_t entry, WorkshopPointer::Phase phase, engine::Vector2 at) {
  if (entry >= palette_.size()) return;
  const PaletteEntry& e = palette_[entry];
  if (phase == WorkshopPointer::Phase::click) {
    // A tap on the armed entry disarms it, and a tap on another arms that one instead.
    armed_ = armed_ == entry ? std::nullopt : std::optional<size_t>(entry);
    // Arming ends the start and bay modes, so the next tap on the stage has one meaning.
    mode_.clear();
    panel_->SetActionOn("start", false);
    panel_->SetActionOn("bay", false);
    Say(armed_ ? "Tap the stage to place " + e.label : "Tap a part to pick it", false);
    Refresh();
  } else if (phase == WorkshopPointer::Phase::drag) {
    // A ghost of the part follows the finger, on the grid, where letting go would place it.
    const engine::Vector2 g = view_->Ground(at);
    view_->Ghost(e.template_key, e.scale, Snapped(g.x), Snapped(g.y), !panel_->OverPanels(at));
  } else if (phase == WorkshopPointer::Phase::end_drag) {
    // Letting go over the panels places nothing.
    if (panel_->OverPanels(at)) {
      Refresh();  // the ghost goes
      return Say("Let go over the stage to place " + e.label, false);
    }
    const engine::Vector2 g = view_->Ground(at);
    PlaceFromPalette(e, g);
  }
}

// Shared by a tap with an armed entry and a drag from the palette. It leaves armed_ alone, so
// repeated taps place several of the same part.
void LevelWorkshop::PlaceFromPalette(const PaletteEntry& e, engine::Vector2 g) {
  // A copy, because the list itself changes in Place and the new part's index is found by
  // comparing the two.
  const auto before = editor_->level().parts;
  const std::string refused = editor_->Place(e.template_key, g.x, g.y, 0, e.scale);
  if (refused.empty() && e.template_key == kCrossingKey) {
    selected_.reset();
    mode_ = "crossing";  // picked, so it turns at once
  } else if (refused.empty()) {
    selected_ = FirstDifference(before, editor_->level().parts);
  }
  Done(refused, e.label + " placed");
}

void LevelWorkshop::OnStage(WorkshopPointer::Phase phase, engine::Vector2 at) {
  // The ground point's y is the world's z, here and wherever g is used.
  const engine::Vector2 g = view_->Ground(at);
  const LevelDocument& level = editor_->level();
  switch (phase) {
    case WorkshopPointer::Phase::down: {
      dragged_ = false;
      // What is under the pointer at the press is what the whole drag moves, however far the
      // pointer goes.
      dragging_ = view_->Hit(level, g);
      double x = 0, z = 0;
      if (dragging_.kind == StageHit::Kind::part) x = level.parts[dragging_.part].x, z = level.parts[dragging_.part].z;
      if (dragging_.kind == StageHit::Kind::start) x = level.start.x, z = level.start.z;
      if (dragging_.kind == StageHit::Kind::bay) x = level.finish.pose.x, z = level.finish.pose.z;
      if (dragging_.kind == StageHit::Kind::crossing) x = level.crossing->pose.x, z = level.crossing->pose.z;
      // The offset from the pointer to the thing's centre, so that it does not jump under the
      // finger. A part at x = 5 pressed at 4.2 keeps 0.8, and letting go at 7.2 asks for 8.0.
      grab_ = {static_cast<float>(x) - g.x, static_cast<float>(z) - g.y};
      break;
    }
    case WorkshopPointer::Phase::drag:
      dragged_ = true;
      // Just the view moves during a drag. The editor hears of it once, at the end, so a drag is
      // one edit and not one for each frame.
      view_->Preview(dragging_, Snapped(g.x + grab_.x), Snapped(g.y + grab_.y));
      break;
    case WorkshopPointer::Phase::end_drag: {
      const double x = g.x + grab_.x, z = g.y + grab_.y;
      std::string refused;
      if (dragging_.kind == StageHit::Kind::part) {
        selected_ = dragging_.part;
        refused = editor_->Move(dragging_.part, x, z);
      } else if (dragging_.kind == StageHit::Kind::start) {
        refused = editor_->SetStart({x, z, level.start.yaw});
      } else if (dragging_.kind == StageHit::Kind::bay) {
        FinishBay bay = level.finish;
        // A copy of the bay is changed, keeping its size and yaw, and the editor decides whether
        // it becomes the level's.
        bay.pose.x = x, bay.pose.z = z;
        refused = editor_->SetFinish(bay);
      } else if (dragging_.kind == StageHit::Kind::crossing) {
        selected_.reset();
        mode_ = "crossing";
        refused = editor_->MoveCrossing(x, z);
      }
      dragging_ = {};
      Done(refused, refused.empty() ? "moved" : "");
      break;
    }
    case WorkshopPointer::Phase::click: {
      // A press that turned into a drag was dealt with at its end and must not pick or place as
      // well.
      if (dragged_) break;
      std::string refused, news;
      if (armed_) {
        // An armed entry comes before the modes, and the modes before picking. The start and bay
        // modes stay on after a tap, so the next tap moves the same thing again.
        return PlaceFromPalette(palette_[*armed_], g);
      } else if (mode_ == "start") {
        refused = editor_->SetStart({g.x, g.y, level.start.yaw});
        news = "start moved";
      } else if (mode_ == "bay") {
        FinishBay bay = level.finish;
        bay.pose.x = g.x, bay.pose.z = g.y;
        refused = editor_->SetFinish(bay);
        news = "bay moved";
      } else {
        const StageHit hit = view_->Hit(level, g);
        selected_ = hit.kind == StageHit::Kind::part ? std::optional<size_t>(hit.part) : std::nullopt;
        // Picking the start or bay enters the same mode as its button, which is why the buttons
        // are lit to match.
        mode_ = hit.kind == StageHit::Kind::start ? "start" : hit.kind == StageHit::Kind::bay ? "bay" : hit.kind == StageHit::Kind::crossing ? "crossing" : "";
        panel_->SetActionOn("start", mode_ == "start");
        panel_->SetActionOn("bay", mode_ == "bay");
        news = selected_ ? "picked " + PartPlace(level.parts[*selected_])
               : hit.kind == StageHit::Kind::start ? "picked the start: turn it, or tap where it goes"
               : hit.kind == StageHit::Kind::bay   ? "picked the bay: turn or size it, or tap where it goes"
               : hit.kind == StageHit::Kind::crossing ? "picked the crossing: drag it, turn it or delete it"
                                                   : "nothing picked";
      }
      Done(refused, refused.empty() ? news : "");
      break;
    }
  }
}

// An undo or redo may move parts along the list, so what was picked by its place is let go.
void LevelWorkshop::Undo() {
  selected_.reset();
  // An empty history is told as plain news, not as a refusal.
  Done("", editor_->Undo() ? "undone" : "nothing to undo");
}
void LevelWorkshop::Redo() {
  selected_.reset();
  Done("", editor_->Redo() ? "redone" : "nothing to redo");
}

// Counts steps, not degrees. The editor's Turn and TurnCrossing take the count, while the start
// and bay are given a yaw already multiplied by kTurnStep.
void LevelWorkshop::Turn(int steps) {
  const LevelDocument& level = editor_->level();
  if (selected_) return Done(editor_->Turn(*selected_, steps), "turned");
  if (mode_ == "start") return Done(editor_->SetStart({level.start.x, level.start.z, level.start.yaw + steps * kTurnStep}), "start turned");
  if (mode_ == "bay") {
    FinishBay bay = level.finish;
    bay.pose.yaw += steps * kTurnStep;
    return Done(editor_->SetFinish(bay), "bay turned");
  }
  if (mode_ == "crossing") return Done(editor_->TurnCrossing(steps), "crossing turned");
  // Reached when neither a part nor one of the three modes is active.
  Say("Pick a part, the start, the bay or the crossing to turn", true);
}

void LevelWorkshop::DeleteSelected() {
  if (mode_ == "crossing") {
    const std::string refused = editor_->DeleteCrossing();
    // The mode is left just on success; a refused delete keeps the crossing picked.
    if (refused.empty()) mode_.clear();
    return Done(refused, "crossing deleted");
  }
  if (!selected_) return Say("Pick a part to delete", true);
  // The index is copied and the pick let go first, since after the delete it would name the part
  // that moved into its place.
  const size_t i = *selected_;
  selected_.reset();
  Done(editor_->Delete(i), "deleted");
}

// Steps one setting, named as the panel's actions name it. Truck and type go on to the next in
// their list whatever the step; the rest add or take by its sign.
void LevelWorkshop::Cycle(const std::string& what, int step) {
  const LevelDocument& l = editor_->level();
  if ((what == "bay_width" || what == "bay_length") && selected_ && SizeRuleOf(l.parts[*selected_].template_key)) {
    const bool across = what == "bay_width";
    const std::string refused = editor_->Resize(*selected_, across ? step : 0, across ? 0 : step);
    // Read after Resize, so the message gives the size the part now has.
    const PlacedPart& p = editor_->level().parts[*selected_];
    return Done(refused, "resized to " + Fixed((*p.scale)[0], 2) + " x " + Fixed((*p.scale)[2], 2) + " m");
  }
  if (what == "bay_width" || what == "bay_length") {
    FinishBay bay = l.finish;
    (what == "bay_width" ? bay.width : bay.length) += step * kBayStep;
    // Rounded to centimetres, so repeated steps of 0.1 do not build up binary fractions in the
    // level.
    bay.width = std::round(bay.width * 100) / 100, bay.length = std::round(bay.length * 100) / 100;
    return Done(editor_->SetFinish(bay), "bay " + Fixed(bay.width, 2) + " x " + Fixed(bay.length, 2) + " m");
  }
  if (what == "share") return Done(editor_->SetShare(l.required_share + step * kShareStep), "share set");
  if (what == "time") {
    // 70 stepped down gives 60, 15 stepped down gives 5, which is under 10 and so turns the clock
    // off, and a step down from no clock stays at none.
    const int now = Whole(l.record.level_time, -1);
    // Below the first step the level has no clock; a step up from none starts at the first step.
    const int next = now < 0 ? (step > 0 ? kTimeStep : -1) : (now + step * kTimeStep < kTimeStep ? -1 : now + step * kTimeStep);
    return Done(editor_->SetTime(next), next < 0 ? "no time limit" : "time limit " + std::to_string(next) + " s");
  }
  // Text that is not a whole number counts as 3 before the step.
  if (what == "hearts") return Done(editor_->SetDurability(Whole(l.record.player_health, 3) + step), "durability set");
  if (what == "truck" && !trucks_.empty()) {
    auto it = std::find(trucks_.begin(), trucks_.end(), l.record.truck_name);
    // Wraps from the last truck to the first. A truck the list does not hold goes to the first as
    // well.
    const size_t i = it == trucks_.end() ? 0 : (static_cast<size_t>(it - trucks_.begin()) + 1) % trucks_.size();
    return Done(editor_->SetTruck(trucks_[i]), "truck " + trucks_[i]);
  }
  if (what == "type") {
    auto it = std::find(kLevelTypes.begin(), kLevelTypes.end(), l.record.level_type);
    const size_t i = it == kLevelTypes.end() ? 0 : (static_cast<size_t>(it - kLevelTypes.begin()) + 1) % kLevelTypes.size();
    return Done(editor_->SetType(kLevelTypes[i]), std::string("type ") + kLevelTypes[i]);
  }
}

// A failed write returns before MarkSaved, so the editor does not take the level for saved.
void LevelWorkshop::Save() {
  try {
    LevelFiles::Save(data_dir_, editor_->level());
  } catch (const std::exception& e) {
    return Say(std::string("not saved: ") + e.what(), true);
  }
  editor_->MarkSaved();
  // The route is recorded after the files are written. With no jobs, or when the job cannot start,
  // the save still stands and the message says the route is not recorded.
  if (jobs_ && jobs_->Start({WorkshopJob::Kind::record_route, editor_->level()}))
    return Say("saved; the expert drives it to record its reference route", false);
  Say("saved (its reference route is not recorded here)", false);
}

void LevelWorkshop::TestDrive() {
  if (!jobs_) return Say("test drives need the game's window", true);
  // The level goes as it stands in the editor, so a test drive does not need a save first. A false
  // answer means the job was not taken.
  if (!jobs_->Start({WorkshopJob::Kind::test_drive, editor_->level()})) return Say("a test drive is still running", true);
  Say("test drive: playing the level in the game's window; close it to come back", false);
}

void LevelWorkshop::Prove() {
  if (!jobs_) return Say("proving needs the simulated players' runs", true);
  if (!jobs_->Start({WorkshopJob::Kind::prove, editor_->level()})) return Say("the players are still at it", true);
  proving_note_ = "proving: novice, casual and expert at work...";
  // Old results go once the new run has started, so a refused start leaves them on show.
  proved_.clear();
  Say("proving the level in the background", false);
  panel_->SetInfo(Figures());
}

void LevelWorkshop::Finished(const WorkshopJobResult& r) {
  switch (r.kind) {
    case WorkshopJob::Kind::test_drive:
      Say(r.ran ? "back from the test drive" : "test drive failed: " + r.message, !r.ran);
      break;
    case WorkshopJob::Kind::prove:
      proving_note_ = r.ran ? "proved:" : "proving failed: " + r.message;
      // Taken over even when the run failed, so results from an earlier proof do not stand beside
      // the new note.
      proved_ = r.skills;
      // A level the expert cannot win shows the way its planner came nearest by; a novice or a casual
      // player that lost shows where it got stuck, the way it last planned from there.
      ways_.clear();
      // Winners add no way. The expert's stuck point is left out, so just its planner's way is
      // drawn, while a novice or casual player may have a stuck point with no way.
      for (const ProvedSkill& s : proved_)
        if (!s.won && (!s.best_way.empty() || s.stuck_at)) ways_.push_back({s.skill, s.best_way, s.skill == "expert" ? std::nullopt : s.stuck_at});
      // Comes after ways_ and proved_ are filled, because the redraw reads both.
      Refresh();
      Say(r.ran ? "proved: " + r.message : "proving failed: " + r.message, !r.ran);
      panel_->SetInfo(Figures());
      break;
    case WorkshopJob::Kind::record_route:
      // The level was saved before this job started, so a failure here concerns the route alone
      // and both messages say so.
      if (!r.ran || r.route_text.empty()) {
        Say("saved, but no reference route: " + r.message, true);
        break;
      }
      try {
        // Written from here and not by the job, so an exception ends as a message instead of
        // leaving Update.
        engine::Files::WriteAtomic(engine::Files::Join(data_dir_, LevelFiles::RouteKey(editor_->level().number)), r.route_text);
        Say("saved, with the expert's reference route", false);
      } catch (const std::exception& e) {
        Say(std::string("saved, but the reference route was not written: ") + e.what(), true);
      }
      break;
  }
}
