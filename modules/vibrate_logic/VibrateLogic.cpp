/*
 * Turns four messages into haptic playback. Loading fills the list of named vibrations; while the
 * module is enabled, each message reaches a small handler that passes a fixed vibration name to
 * OpenVibrate, which looks it up in that list. The reflected methods lead to the same switch and
 * the same playback, so the vibration setting governs both routes.
 */
#include "modules/vibrate_logic/VibrateLogic.h"

#include <stdexcept>

#include "engine/json/Json.h"
#include "engine/platform/Haptics.h"
#include "modules/vibrate_logic/VibrateLogicNames.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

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
  // A null item or one of another type gives a null info here, so it ends in the same exception as
  // an absent configuration.
  const auto* info = dynamic_cast<const ModuleItemInfo*>(item_info.Get());
  engine::TextAsset* text = info ? info->GetConfigs(VibrateLogicNames::vibrate_config) : nullptr;
  if (!text) throw std::runtime_error("vibrate_logic: no \"vibrate_config\" configuration");
  // The list is replaced only once parsing has succeeded; a parse that throws leaves the previous
  // entries in place.
  vibrate_configs = engine::ParseJson<std::vector<VibrateConfig>>(text->text, text->key);
}

void VibrateLogic::OpenVibrate(const std::string& name) {
  engine::Haptics* haptics = engine::Haptics::Current();
  if (!is_vibrate_on || !haptics) return;
  // The loop does not stop at a match, so two entries with the same name both start, one right
  // after the other.
  for (const VibrateConfig& c : vibrate_configs)
    if (c.name == name) haptics->PlayConstant(c.amplitude, c.frequency, c.duration);
}

// Message and vibration names differ: the message OpenGearShake plays the entry "GearShake".
void VibrateLogic::OnGearShake() { OpenVibrate(VibrateLogicNames::GearShake); }
void VibrateLogic::OnCrashShake() { OpenVibrate(VibrateLogicNames::CrashShake); }
void VibrateLogic::OnDestinationShake() { OpenVibrate(VibrateLogicNames::DestinationShake); }
void VibrateLogic::OnCashShake() { OpenVibrate(VibrateLogicNames::CashShake); }

void VibrateLogic::OnEnable() {
  if (!MsgSystem::instance) return;
  using N = VibrateLogicNames;
  MsgSystem& bus = *MsgSystem::instance;
  RegistReceiver(bus, N::OpenGearShake, this, &VibrateLogic::OnGearShake);
  RegistReceiver(bus, N::OpenCrashShake, this, &VibrateLogic::OnCrashShake);
  RegistReceiver(bus, N::OpenDestinationShake, this, &VibrateLogic::OnDestinationShake);
  RegistReceiver(bus, N::OpenCashShake, this, &VibrateLogic::OnCashShake);
}

// Removes the same message and handler pairs that OnEnable registers, so a pair added there needs
// its line here too.
void VibrateLogic::OnDisable() {
  if (!MsgSystem::instance) return;
  using N = VibrateLogicNames;
  MsgSystem& bus = *MsgSystem::instance;
  RemoveReceiver(bus, N::OpenGearShake, this, &VibrateLogic::OnGearShake);
  RemoveReceiver(bus, N::OpenCrashShake, this, &VibrateLogic::OnCrashShake);
  RemoveReceiver(bus, N::OpenDestinationShake, this, &VibrateLogic::OnDestinationShake);
  RemoveReceiver(bus, N::OpenCashShake, this, &VibrateLogic::OnCashShake);
}

void VibrateLogic::OnDestroy() {
  // The check keeps a newer module's pointer intact when an older one is destroyed after it.
  if (instance == this) instance = nullptr;
}

engine::ParentFieldsReflected VibrateLogic::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = ModuleItem::ReflectFields(v);
  DOCKRUN_FIELD(v, is_vibrate_on);
  // An argument that holds no bool is ignored and the setting stays as it was.
  v.Method("SetVibrateOn", [this](const engine::MethodArg& a) {
    if (const bool* on = std::get_if<bool>(&a)) SetVibrateOn(*on);
  });
  v.Method("OpenVibrate", [this](const engine::MethodArg& a) {
    if (const std::string* name = std::get_if<std::string>(&a)) OpenVibrate(*name);
  });
  return parents;
}
