#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "runtime/BundleInfoSystem.h"
#include "runtime/CommonInfo.h"

namespace engine {
class Image;
class Text;
class Button;
class InputField;
}  // namespace engine

/// A named UI image.
struct UIImages {
  std::string image_name;
  engine::Handle<engine::Image> image;
  void Reflect(engine::FieldVisitor& v);
};
/// A named text label.
struct UITexts {
  std::string text_name;
  engine::Handle<engine::Text> text;
  void Reflect(engine::FieldVisitor& v);
};
/// A named button.
struct UIButtons {
  std::string button_name;
  engine::Handle<engine::Button> button;
  void Reflect(engine::FieldVisitor& v);
};
/// A named text input.
struct UIInputs {
  std::string input_name;
  engine::Handle<engine::InputField> input;
  void Reflect(engine::FieldVisitor& v);
};

/// The info on a UI panel template's root: its named images, texts and buttons.
class UIItemInfo : public BundleItemInfo {
 public:
  std::vector<UIImages> images;
  std::vector<UITexts> texts;
  std::vector<UIButtons> buttons;
  /// The element of the first entry with that name (exact), or null.
  engine::Image* GetImage(const std::string& image_name) const;
  engine::Text* GetText(const std::string& text_name) const;
  engine::Button* GetButton(const std::string& button_name) const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};

/// CommonInfo with named images, texts, buttons and inputs.
class CommonUIInfo : public CommonInfo {
 public:
  std::vector<UIImages> images;
  std::vector<UITexts> texts;
  std::vector<UIButtons> buttons;
  std::vector<UIInputs> inputs;
  engine::Image* GetImage(const std::string& image_name) const;
  engine::Text* GetText(const std::string& text_name) const;
  engine::Button* GetButton(const std::string& button_name) const;
  engine::InputField* GetInput(const std::string& input_name) const;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
