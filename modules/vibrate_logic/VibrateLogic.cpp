/*
 * Plays named vibrations on the device from a table read out of the module's configuration. Four
 * messages lead to small handlers that each pass a fixed name to OpenVibrate, which looks the name
 * up and hands its numbers to the haptics service. The table is public and read anew for every
 * vibration, so the tuning panel's edits take effect at once. It must be loaded before a message
 * can have an effect.
 */
#include "modules/vibrate_logic/VibrateLogic.h"

#include <stdexcept>

#include "engine/json/Json.h"
#include "engine/platform/Haptics.h"
#include "modules/vibrate_logic/VibrateLogicNames.h"
#include "runtime/MsgSystem.h"

VibrateLogic* VibrateLogic::instance = nullptr;

void VibrateConfig::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, amplitude);
  DOCKRUN_FIELD(v, frequency);
  DOCKRUN_FIELD(v, duration);
}

void VibrateLogic::OnLoaded() {
  instance = this;
  LoadVibrateConfig();
}

void VibrateLogic::LoadVibrateConfig() {
  // A missing item info and a missing configuration end in the same exception, so loading fails
  // loudly instead of leaving every vibration silent.
  const auto* info = dynamic_cast<const ModuleItemInfo*>(item_info.Get());
  engine::TextAsset* text = info ? info->GetConfigs(VibrateLogicNames::vibrate_config) : nullptr;
  if (!text) throw std::runtime_error("vibrate_logic: no \"vibrate_config\" configuration");
  // Replaces the whole table, which drops values tuned in the panel and makes pointers from
  // GetVibrate invalid.
  vibrate_configs = engine::ParseJson<std::vector<VibrateConfig>>(text->text, text->key);
}

void VibrateLogic::OpenVibrate(const std::string& name) {
  engine::Haptics* haptics = engine::Haptics::Current();
  // Switched off, or on a platform without haptics, a request is dropped and not kept for later.
  if (!is_vibrate_on || !haptics) return;
  // The loop does not stop at a match, so entries sharing a name are all sent to the device; an
  // unknown name plays nothing.
  for (const VibrateConfig& c : vibrate_configs)
    if (c.name == name) haptics->PlayConstant(c.amplitude, c.frequency, c.duration);
}

// The message content is ignored: the strength comes from the table alone.
void VibrateLogic::OnGearShake(const ContentArray&) { OpenVibrate(VibrateLogicNames::GearShake); }
void VibrateLogic::OnCrashShake(const ContentArray&) { OpenVibrate(VibrateLogicNames::CrashShake); }
void VibrateLogic::OnDestinationShake(const ContentArray&) { OpenVibrate(VibrateLogicNames::DestinationShake); }
void VibrateLogic::OnCashShake(const ContentArray&) { OpenVibrate(VibrateLogicNames::CashShake); }

void VibrateLogic::OnEnable() {
  if (!MsgSystem::instance) return;
  using N = VibrateLogicNames;
  MsgSystem::instance->RegistMsgAction(N::OpenGearShake, MakeCallback(this, &VibrateLogic::OnGearShake));
  MsgSystem::instance->RegistMsgAction(N::OpenCrashShake, MakeCallback(this, &VibrateLogic::OnCrashShake));
  MsgSystem::instance->RegistMsgAction(N::OpenDestinationShake, MakeCallback(this, &VibrateLogic::OnDestinationShake));
  MsgSystem::instance->RegistMsgAction(N::OpenCashShake, MakeCallback(this, &VibrateLogic::OnCashShake));
}

// Undoes OnEnable with the same names and methods. A message added there needs its removal here,
// or it could still reach a disabled module.
void VibrateLogic::OnDisable() {
  if (!MsgSystem::instance) return;
  using N = VibrateLogicNames;
  MsgSystem::instance->RemoveMsgAction(N::OpenGearShake, MakeCallback(this, &VibrateLogic::OnGearShake));
  MsgSystem::instance->RemoveMsgAction(N::OpenCrashShake, MakeCallback(this, &VibrateLogic::OnCrashShake));
  MsgSystem::instance->RemoveMsgAction(N::OpenDestinationShake, MakeCallback(this, &VibrateLogic::OnDestinationShake));
  MsgSystem::instance->RemoveMsgAction(N::OpenCashShake, MakeCallback(this, &VibrateLogic::OnCashShake));
}

void VibrateLogic::OnDestroy() {
  // The test keeps a newer instance in place when an older one is destroyed after it.
  if (instance == this) instance = nullptr;
}

engine::ParentFieldsReflected VibrateLogic::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = ModuleItem::ReflectFields(v);
  DOCKRUN_FIELD(v, is_vibrate_on);
  // Lets callers reach the switch by method name; an argument that is not a bool changes nothing.
  v.Method("SetVibrateOn", [this](const engine::MethodArg& a) {
    if (const bool* on = std::get_if<bool>(&a)) SetVibrateOn(*on);
  });
  v.Method("OpenVibrate", [this](const engine::MethodArg& a) {
    if (const std::string* name = std::get_if<std::string>(&a)) OpenVibrate(*name);
  });
  return parents;
}
