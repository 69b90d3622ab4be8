#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "modules/vibrate_logic/VibrateLogic.h"

/// The developer's tuning panel for the four vibrations: per vibration three sliders and three
/// labels (amplitude, frequency, duration). Moving a slider changes the loaded configuration (not
/// the file) until the app ends; the next vibration of that name plays the new value.
class VibrateEditorUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> show_vibrate_ui;
  bool show_vibrate_enabled = false;
  std::vector<engine::Handle<engine::Text>> gear_text, crash_text, destination_text, cash_text;
  std::vector<engine::Handle<engine::Slider>> gear_slider, crash_slider, destination_slider, cash_slider;
  engine::Handle<engine::Text> point_offset;

  /// Shows the panel (and fills it) or hides it, by turns.
  void ShowVibrate();
  /// Sets every slider and label to the loaded values.
  void UpdateAll();
  /// The first configuration with that name, or null.
  VibrateConfig* GetVibrate(const std::string& name);
  /// Tries a vibration.
  void OpenVibrate(const std::string& name);

  void UpdateGearAmplitude(engine::Slider* slider);
  void UpdateGearFrequency(engine::Slider* slider);
  void UpdateGearDuration(engine::Slider* slider);
  void UpdateCrashAmplitude(engine::Slider* slider);
  void UpdateCrashFrequency(engine::Slider* slider);
  void UpdateCrashDuration(engine::Slider* slider);
  void UpdateDestinationAmplitude(engine::Slider* slider);
  void UpdateDestinationFrequency(engine::Slider* slider);
  void UpdateDestinationDuration(engine::Slider* slider);
  void UpdateCashAmplitude(engine::Slider* slider);
  void UpdateCashFrequency(engine::Slider* slider);
  void UpdateCashDuration(engine::Slider* slider);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

 private:
  struct Row {
    const char* name;
    std::vector<engine::Handle<engine::Text>>* texts;
    std::vector<engine::Handle<engine::Slider>>* sliders;
  };
  std::vector<Row> Rows();
  // Sets value index (0 amplitude, 1 frequency, 2 duration) of the named vibration from the slider.
  void UpdateValue(const std::string& name, size_t index, engine::Slider* slider);
  engine::Handle<VibrateLogic> vibrate_logic;
  // The offset the label was last given, and its text, so an unchanged value is not formatted again.
  uint32_t shown_offset_bits_ = 0;
  std::string shown_offset_text_;
};
