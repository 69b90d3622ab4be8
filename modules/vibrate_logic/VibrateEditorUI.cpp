/*
 * Links the tuning panel's sliders and labels to the configurations held by VibrateLogic. Awake
 * connects the sliders to the Update... handlers, which all end in UpdateValue; that writes the
 * moved value into the configuration and its label. ShowVibrate goes the other way and fills the
 * panel through UpdateAll. It also stores the VibrateLogic handle that GetVibrate searches, so
 * slider moves change nothing until it has run with a VibrateLogic present. Update refreshes the
 * offset label and, while the panel is shown, the slider bars.
 */
#include "modules/vibrate_logic/VibrateEditorUI.h"


#include "DockrunSDK/DockrunSaveSystem.h"
#include "engine/core/BitCast.h"
#include "engine/json/NumberText.h"
#include "modules/vibrate_logic/VibrateLogicNames.h"

namespace {
// Returns a reference, so the same mapping serves reading in UpdateAll and writing in UpdateValue.
// Any index above 1 means duration, so callers must stay within 0..2.
float& ValueOf(VibrateConfig& c, size_t index) { return index == 0 ? c.amplitude : index == 1 ? c.frequency : c.duration; }

// A list that is too short or an empty handle is skipped, so a panel may lack some labels. Values
// show three decimals: 0.25 reads "0.250".
void SetLabel(std::vector<engine::Handle<engine::Text>>& texts, size_t index, float value) {
  if (index < texts.size())
    if (engine::Text* t = texts[index].Get()) t->text = engine::FormatFixed(value, 3);
}

using Op = void (VibrateEditorUI::*)(engine::Slider*);
}  // namespace

std::vector<VibrateEditorUI::Row> VibrateEditorUI::Rows() {
  using N = VibrateLogicNames;
  // The order must match the rows of kOps in Awake, which pairs the two by index; a swap would
  // make one vibration's sliders edit another. The pointers lead to this object's own lists, so a
  // Row must not outlive it.
  return {{N::GearShake, &gear_text, &gear_slider},
          {N::CrashShake, &crash_text, &crash_slider},
          {N::DestinationShake, &destination_text, &destination_slider},
          {N::CashShake, &cash_text, &cash_slider}};
}

void VibrateEditorUI::Awake() {
  // First index is the vibration in the order of Rows(), second the value in the order of ValueOf:
  // kOps[1][2] is the crash duration.
  static constexpr Op kOps[4][3] = {
      {&VibrateEditorUI::UpdateGearAmplitude, &VibrateEditorUI::UpdateGearFrequency, &VibrateEditorUI::UpdateGearDuration},
      {&VibrateEditorUI::UpdateCrashAmplitude, &VibrateEditorUI::UpdateCrashFrequency, &VibrateEditorUI::UpdateCrashDuration},
      {&VibrateEditorUI::UpdateDestinationAmplitude, &VibrateEditorUI::UpdateDestinationFrequency,
       &VibrateEditorUI::UpdateDestinationDuration},
      {&VibrateEditorUI::UpdateCashAmplitude, &VibrateEditorUI::UpdateCashFrequency, &VibrateEditorUI::UpdateCashDuration}};
  const std::vector<Row> rows = Rows();
  engine::Handle<VibrateEditorUI> self(this);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t i = 0; i < rows[r].sliders->size() && i < 3; ++i)
      if (engine::Slider* s = (*rows[r].sliders)[i].Get()) {
        engine::Handle<engine::Slider> slider(s);
        const Op op = kOps[r][i];
        // The listener holds handles, so it does nothing once the panel is gone, and a slider that
        // is gone arrives as null, which UpdateValue ignores. The number passed in is unused
        // because UpdateValue reads the slider itself.
        s->on_value_changed.AddListener([self, slider, op](float) {
          if (VibrateEditorUI* ui = self.Get()) (ui->*op)(slider.Get());
        });
      }
}

void VibrateEditorUI::ShowVibrate() {
  // Fetched at each toggle, so a VibrateLogic created after this panel is still found; with none
  // present the earlier handle stays.
  if (VibrateLogic::instance) vibrate_logic = VibrateLogic::instance;
  const bool was_shown = show_vibrate_enabled;
  // The flag flips even without a panel object, and Update relies on it to decide whether to draw
  // the bars.
  show_vibrate_enabled = !show_vibrate_enabled;
  engine::GameObject* panel = show_vibrate_ui.Get();
  if (was_shown) {
    if (panel) panel->SetActive(false);
    return;
  }
  if (panel) panel->SetActive(true);
  UpdateAll();
}

void VibrateEditorUI::UpdateAll() {
  for (const Row& row : Rows()) {
    VibrateConfig* c = GetVibrate(row.name);
    // A vibration without a configuration keeps whatever its sliders and labels showed before.
    if (!c) continue;
    for (size_t i = 0; i < 3; ++i) {
      const float value = ValueOf(*c, i);
      if (i < row.sliders->size())
        if (engine::Slider* s = (*row.sliders)[i].Get()) s->SetValue(value, false);
      // Takes the configuration's number rather than the slider's, so a label is filled even where
      // its slider is missing.
      SetLabel(*row.texts, i, value);
    }
  }
}

// The result points into VibrateLogic's own list, so writing through it changes the loaded values.
// Use it at once and do not store it: a change to that list can leave it dangling.
VibrateConfig* VibrateEditorUI::GetVibrate(const std::string& name) {
  VibrateLogic* logic = vibrate_logic.Get();
  if (!logic) return nullptr;
  for (VibrateConfig& c : logic->vibrate_configs)
    if (c.name == name) return &c;
  return nullptr;
}

void VibrateEditorUI::OpenVibrate(const std::string& name) {
  // Goes to the instance directly, not through the stored handle, so it works before the panel has
  // ever been shown.
  if (VibrateLogic::instance) VibrateLogic::instance->OpenVibrate(name);
}

void VibrateEditorUI::UpdateValue(const std::string& name, size_t index, engine::Slider* slider) {
  VibrateConfig* c = GetVibrate(name);
  if (!c || !slider) return;
  ValueOf(*c, index) = slider->value();
  for (const Row& row : Rows())
    if (name == row.name) SetLabel(*row.texts, index, slider->value());
}

// These twelve differ only in name and index (0 amplitude, 1 frequency, 2 duration); they share
// one signature so that kOps can hold pointers to them.
void VibrateEditorUI::UpdateGearAmplitude(engine::Slider* s) { UpdateValue(VibrateLogicNames::GearShake, 0, s); }
void VibrateEditorUI::UpdateGearFrequency(engine::Slider* s) { UpdateValue(VibrateLogicNames::GearShake, 1, s); }
void VibrateEditorUI::UpdateGearDuration(engine::Slider* s) { UpdateValue(VibrateLogicNames::GearShake, 2, s); }
void VibrateEditorUI::UpdateCrashAmplitude(engine::Slider* s) { UpdateValue(VibrateLogicNames::CrashShake, 0, s); }
void VibrateEditorUI::UpdateCrashFrequency(engine::Slider* s) { UpdateValue(VibrateLogicNames::CrashShake, 1, s); }
void VibrateEditorUI::UpdateCrashDuration(engine::Slider* s) { UpdateValue(VibrateLogicNames::CrashShake, 2, s); }
void VibrateEditorUI::UpdateDestinationAmplitude(engine::Slider* s) { UpdateValue(VibrateLogicNames::DestinationShake, 0, s); }
void VibrateEditorUI::UpdateDestinationFrequency(engine::Slider* s) { UpdateValue(VibrateLogicNames::DestinationShake, 1, s); }
void VibrateEditorUI::UpdateDestinationDuration(engine::Slider* s) { UpdateValue(VibrateLogicNames::DestinationShake, 2, s); }
void VibrateEditorUI::UpdateCashAmplitude(engine::Slider* s) { UpdateValue(VibrateLogicNames::CashShake, 0, s); }
void VibrateEditorUI::UpdateCashFrequency(engine::Slider* s) { UpdateValue(VibrateLogicNames::CashShake, 1, s); }
void VibrateEditorUI::UpdateCashDuration(engine::Slider* s) { UpdateValue(VibrateLogicNames::CashShake, 2, s); }

void VibrateEditorUI::Update() {
  engine::Text* label = point_offset.Get();
  if (label && DockrunSaveSystem::instance) {
    const float offset = DockrunSaveSystem::instance->point_offset;
    // Comparing bits instead of floats lets a NaN equal itself; as a float it would differ from
    // itself and be formatted again in each frame.
    const uint32_t bits = engine::BitCast<uint32_t>(offset);
    // The empty text marks the first pass. An offset of 0.0 has the same bits as the starting
    // value 0, so without this test its text would never be made.
    if (shown_offset_text_.empty() || bits != shown_offset_bits_) {
      shown_offset_bits_ = bits;
      shown_offset_text_ = "offset:" + engine::FormatFixed(offset, 3);
    }
    // Compared with the label itself, so a text changed from elsewhere is put back, while an
    // unchanged one is not assigned again.
    if (label->text != shown_offset_text_) label->text = shown_offset_text_;
  }
  if (!show_vibrate_enabled) return;
  // A slider has no bar of its own: its "fill" child shows where the value sits.
  for (const Row& row : Rows())
    for (const auto& handle : *row.sliders)
      if (engine::Slider* s = handle.Get())
        if (engine::Transform* fill = s->transform()->Find("fill"))
          if (auto* image = fill->game_object()->GetComponent<engine::Image>()) image->fill_amount = s->normalized_value();
}

engine::ParentFieldsReflected VibrateEditorUI::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, show_vibrate_ui);
  DOCKRUN_FIELD(v, show_vibrate_enabled);
  DOCKRUN_FIELD(v, gear_text);
  DOCKRUN_FIELD(v, gear_slider);
  DOCKRUN_FIELD(v, crash_text);
  DOCKRUN_FIELD(v, crash_slider);
  DOCKRUN_FIELD(v, destination_text);
  DOCKRUN_FIELD(v, destination_slider);
  DOCKRUN_FIELD(v, cash_text);
  DOCKRUN_FIELD(v, cash_slider);
  DOCKRUN_FIELD(v, point_offset);
  v.Method("ShowVibrate", [this](const engine::MethodArg&) { ShowVibrate(); });
  v.Method("OpenVibrate", [this](const engine::MethodArg& a) {
    // An argument that is not a string is ignored.
    if (const std::string* name = std::get_if<std::string>(&a)) OpenVibrate(*name);
  });
  return parents;
}
