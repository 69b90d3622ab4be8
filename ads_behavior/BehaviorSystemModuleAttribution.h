#pragma once
#include <map>
#include <string>
#include <vector>

#include "ads_behavior/BehaviorItem.h"
#include "runtime/Variant.h"

/// One entry of the token table "adjust_config": a game event name and the attribution service's token.
struct AttributionNameItem {
  std::string name;
  std::string token;
  void Reflect(engine::FieldVisitor& v);
};

/// The token table "adjust_config": {"tokens": [{"name": ..., "token": ...}, ...]}.
struct AttributionNameItemList {
  std::vector<AttributionNameItem> tokens;
  void Reflect(engine::FieldVisitor& v);
};

/// Forwards every analytics event to the attribution SDK, under the event's token from the token
/// table, or under its own name when the table has none for it. Started by "behavior_system_adjust_init".
class BehaviorSystemModuleAttribution : public BehaviorItem {
 public:
  /// The app's token with the attribution service (a secret: never logged in the clear).
  std::string app_token;
  /// Event name -> the service's event token.
  std::map<std::string, std::string> behavior_names;

  /// Registers with the analytics facade and for "behavior_system_adjust_init".
  void OnLoaded();
  /// "behavior_system_adjust_init": the app token and the text of the token table. A table that
  /// cannot be read is logged as an error and leaves the table empty; the SDK starts either way.
  void OnBehaviorSystemAttributionInit(const std::string& token, const std::string& table_text);
  /// The mapped token of the event, else the event name itself.
  std::string GetEventToken(const std::string& behavior_name) const;
  std::string GetItemName() override;
  /// Tracks the event by token with every parameter as a callback parameter, in order.
  void BehaviorReport(const std::string& behavior_name, const BehaviorParam& behavior_param) override;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
