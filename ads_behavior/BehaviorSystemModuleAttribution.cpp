/*
 * Sends analytics events to the attribution SDK under tokens taken from a JSON table. OnLoaded
 * joins the analytics facade and waits for the start message, whose handler fills behavior_names
 * and then starts the SDK. BehaviorReport looks each event up in that map, so the table decides
 * the name the service sees.
 */
#include "ads_behavior/BehaviorSystemModuleAttribution.h"

#include <stdexcept>

#include "ads_behavior/AdsBehaviorNames.h"
#include "ads_behavior/BehaviorSystem.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/sdk_standins/AttributionSdk.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

// ParseJson fills an entry through these fields, whose names match the table's keys.
void AttributionNameItem::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, token);
}

void AttributionNameItemList::Reflect(engine::FieldVisitor& v) { DOCKRUN_FIELD(v, tokens); }

engine::ParentFieldsReflected BehaviorSystemModuleAttribution::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = BehaviorItem::ReflectFields(v);
  DOCKRUN_FIELD(v, app_token);
  DOCKRUN_FIELD(v, behavior_names);
  return parents;
}

std::string BehaviorSystemModuleAttribution::GetItemName() { return "attribution"; }

void BehaviorSystemModuleAttribution::OnLoaded() {
  if (!BehaviorSystem::instance)
    throw std::logic_error("ads_behavior: the BehaviorSystem singleton is missing from the scene");
  BehaviorSystem::instance->RegistItem(this);
  RegistReceiver(*MsgSystem::instance, AdsBehaviorNames::behavior_system_adjust_init, this,
                 &BehaviorSystemModuleAttribution::OnBehaviorSystemAttributionInit);
}

void BehaviorSystemModuleAttribution::OnBehaviorSystemAttributionInit(const std::string& token,
                                                                      const std::string& table_text) {
  app_token = token;
  // A broken table costs the event tokens, not the start: raising here would end the start-up
  // sequence's step and with it the ads and every module after it.
  try {
    const auto table = engine::ParseJson<AttributionNameItemList>(table_text, AdsBehaviorNames::adjust_config);
    for (const AttributionNameItem& entry : table.tokens) {
      // emplace leaves an existing key alone: with "win" listed as "a" and then "b", "win" keeps
      // "a" and the second entry is only logged.
      if (!behavior_names.emplace(entry.name, entry.token).second)
        engine::Log::Warning("adjust_config: event '" + entry.name + "' is listed twice; the first token is kept");
    }
  } catch (const std::exception& e) {
    // Entries may already be in the map when the failure comes; clearing them avoids a half-filled
    // table.
    behavior_names.clear();
    engine::Log::Error(std::string("adjust_config: token table unreadable, events go under their own names: ") + e.what());
  }
  // Placed after the try block so that both outcomes reach the start.
  engine::AttributionConfig config(app_token, engine::AttributionEnvironment::Production, true);
  config.SetLogLevel(engine::AttributionLogLevel::Suppress);
  engine::AttributionSdk::Current().Start(config);
}

// With only "win" mapped to "abc", "win" gives "abc" and "lose" gives "lose".
std::string BehaviorSystemModuleAttribution::GetEventToken(const std::string& behavior_name) const {
  auto it = behavior_names.find(behavior_name);
  return it != behavior_names.end() ? it->second : behavior_name;
}

void BehaviorSystemModuleAttribution::BehaviorReport(const std::string& behavior_name, const BehaviorParam& behavior_param) {
  engine::AttributionEvent event(GetEventToken(behavior_name));
  // BehaviorParamText throws on an unsupported kind, and as tracking comes last, such an event is
  // not sent at all.
  for (const auto& [key, value] : behavior_param) event.AddCallbackParameter(key, BehaviorParamText(key, value));
  engine::AttributionSdk::Current().TrackEvent(event);
}
