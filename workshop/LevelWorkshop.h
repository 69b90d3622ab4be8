#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "workshop/LevelEditor.h"
#include "workshop/StageProps.h"
#include "workshop/WorkshopJobs.h"
#include "workshop/WorkshopPanel.h"
#include "workshop/WorkshopView.h"

namespace engine {
class Engine;
}

/// The level workshop at work on one level: the view, the panels and the editor tied together, and
/// the jobs it runs beside its frames. A tap on the stage selects what lies there (a part, the start,
/// the bay) or does what the armed tool does (places the armed palette part, puts the start or the
/// bay there); a drag moves what it began on, a drag from the palette places a new part where it is
/// let go. Every edit goes through the editor, so a refused one leaves the level as it was and says
/// why at once.
class LevelWorkshop final : public engine::Component {
 public:
  std::string_view TypeName() const override { return "LevelWorkshop"; }

  /// Opens level `number` of data_dir: loads it, builds the stage, the view and the panels. jobs may
  /// be null (no test drives, proving or recorded routes: a headless test of the editor). Throws
  /// naming the file at fault when the level cannot be read.
  void Open(const std::string& data_dir, int number, std::unique_ptr<WorkshopJobs> jobs);

  LevelEditor& editor() { return *editor_; }
  std::optional<size_t> selected() const { return selected_; }
  WorkshopPanel& panel() { return *panel_; }
  WorkshopView& view() { return *view_; }
  /// The last message shown (a refusal or news).
  const std::string& message() const { return message_; }
  /// The last proving's results, a skill each; empty before the first.
  const std::vector<ProvedSkill>& proved() const { return proved_; }

  /// Redraws the level and the figures (after an edit made through editor() directly).
  void Refresh();
  /// The side panel's actions, also for keys and tests.
  void Undo();
  void Redo();
  void Turn(int steps);
  void DeleteSelected();
  void Save();
  void TestDrive();
  void Prove();

 protected:
  void Update() override;

 private:
  void OnStage(WorkshopPointer::Phase phase, engine::Vector2 at);
  void OnPalette(size_t entry, WorkshopPointer::Phase phase, engine::Vector2 at);
  /// Places the palette's part at a ground point and picks it.
  void PlaceFromPalette(const PaletteEntry& entry, engine::Vector2 ground);
  /// Shows an edit's outcome: its refusal, or the level redrawn.
  void Done(const std::string& refusal, const std::string& news = "");
  void Say(const std::string& text, bool refusal);
  std::string Figures() const;
  void Cycle(const std::string& what, int step);
  void SetMode(const std::string& mode);
  void Finished(const WorkshopJobResult& result);

  std::string data_dir_;
  std::unique_ptr<LevelEditor> editor_;
  std::unique_ptr<WorkshopView> view_;
  std::unique_ptr<WorkshopPanel> panel_;
  std::unique_ptr<WorkshopJobs> jobs_;
  std::vector<PaletteEntry> palette_;
  std::vector<std::string> trucks_;
  std::optional<size_t> selected_;
  std::optional<size_t> armed_;
  /// "start" or "bay" while that tool is on, "crossing" while the crossing is picked; "" otherwise.
  std::string mode_;
  StageHit dragging_;
  engine::Vector2 grab_{0, 0};
  bool dragged_ = false;
  std::string message_;
  std::vector<ProvedSkill> proved_;
  /// The ways of the players that lost at the last proving: the expert's nearest to the bay, and where
  /// the novice and the casual player last planned from when they got stuck.
  std::vector<PlanWay> ways_;
  std::string proving_note_;
  int screen_width_ = 0, screen_height_ = 0;
};
