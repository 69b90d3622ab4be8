/*
 * Turns the truck's physics contacts into game results: damage, crash counts, effects, sound,
 * vibration and coins. OnCollisionEnter sorts solid contacts by the marker component on the other
 * side and passes them to a handler; the three handlers share OnHit for damage, CountCrash for the
 * counters and OnCollisionEffect for what the player sees and hears. OnTriggerEnter deals with
 * overlaps, which are coins and AI cars. The game_state message, received only while the component
 * is enabled, sets is_game, and that flag closes both paths. Service singletons are checked before
 * use, so an absent one drops only its own part.
 */
#include "DockrunSDK/TruckCollisibleComponent.h"

#include <charconv>
#include <string>

#include "DockrunSDK/AiCarComponent.h"
#include "DockrunSDK/AirWallComponent.h"
#include "DockrunSDK/CollisionSystem.h"
#include "DockrunSDK/DockrunReportSystem.h"
#include "DockrunSDK/DockrunSaveSystem.h"
#include "DockrunSDK/ItemComponent.h"
#include "DockrunSDK/LevelServiceLinks.h"
#include "DockrunSDK/ObstacleComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/json/FloatChars.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "modules/audio_logic/AudioLogicNames.h"
#include "modules/game_ui/GameUINames.h"
#include "modules/level_system/LevelSystemNames.h"
#include "modules/truck_control/TruckControler.h"
#include "modules/truck_game_logic/TruckGameLogicNames.h"
#include "modules/truck_system/TruckSystemNames.h"
#include "modules/vibrate_logic/VibrateLogicNames.h"
#include "presentation/UIItem.h"
#include "presentation/UIItemInfo.h"
#include "presentation/UISystem.h"
#include "runtime/CommonInfo.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

namespace {

// The string is cut at the end pointer ToChars returns, so the buffer needs no terminator.
std::string PlainDecimal(float value) {
  char text[32];
  const auto end = engine::ToChars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

CommonInfo* CurrentTruck() {
  engine::GameObject* g = Call(TruckSystemNames::get_current_truck);
  return g ? g->GetComponent<CommonInfo>() : nullptr;
}

TruckControler* PartControler(CommonInfo* truck, const char* point) {
  engine::Transform* t = truck ? truck->GetPoint(point) : nullptr;
  return t ? t->game_object()->GetComponent<TruckControler>() : nullptr;
}

// Null when any link is missing: the truck, its "truck" point or the controller there.
// OnCollisionEnter then charges no hit, and OnTriggerEnter falls back to this part's own position.
engine::Rigidbody* TruckBody(CommonInfo* truck) {
  TruckControler* c = PartControler(truck, "truck");
  return c ? c->rigid_body.Get() : nullptr;
}

// The marker of the touched entity: on the other side's body object, else on its collider's object.
template <class T>
T* Marker(const engine::Collision& c) {
  if (T* m = c.game_object ? c.game_object->GetComponent<T>() : nullptr) return m;
  return c.collider ? c.collider->game_object()->GetComponent<T>() : nullptr;
}

// The handlers use the result without a null check, which holds because they call this only after
// Marker found a component, so at least one of the two objects exists. When the marker sits on the
// collider's object but the contact also has a body object, the body object is the one returned.
engine::GameObject* Entity(const engine::Collision& c) {
  return c.game_object ? c.game_object : (c.collider ? c.collider->game_object() : nullptr);
}

void ShowGoldOnVictoryPanel(int32_t gold) {
  if (!UISystem::instance) return;
  UIItem* panel = UISystem::instance->GetUI("victory_panel");
  auto* info = panel ? dynamic_cast<UIItemInfo*>(panel->item_info.Get()) : nullptr;
  if (engine::Text* text = info ? info->GetText("text_home_money") : nullptr) text->text = "$" + std::to_string(gold);
}

}  // namespace

void TruckCollisibleComponent::OnEnable() {
  // Messages are not received while disabled, so a value left from before could be out of date;
  // each enabling starts with touches counting.
  is_game = false;
  if (MsgSystem::instance)
    RegistReceiver(*MsgSystem::instance, TruckGameLogicNames::game_state, this, &TruckCollisibleComponent::OnGameState);
}

void TruckCollisibleComponent::OnDisable() {
  if (MsgSystem::instance)
    RemoveReceiver(*MsgSystem::instance, TruckGameLogicNames::game_state, this, &TruckCollisibleComponent::OnGameState);
}

void TruckCollisibleComponent::OnGameState(bool over) { is_game = over; }

void TruckCollisibleComponent::OnCollisionEnter(const engine::Collision& collision) {
  if (is_game) return;
  engine::Rigidbody* body = TruckBody(CurrentTruck());
  // A missing or kinematic truck body takes no hits; the impact speed is logged all the same.
  const bool moving_body = body && !body->is_kinematic;
  // Handled before the speed test below, so even a slow touch of an AI car counts as a hit.
  if (moving_body && Marker<AiCarComponent>(collision)) OnAiCarComponent(collision);
  // The impact speed, not the body's speed after the step: by the time a touch is reported the solver
  // has already stopped a truck that drove into a wall, so its own velocity reads close to 0.
  const float speed = collision.relative_velocity.Magnitude();
  engine::Log::Info("！触发进入障碍物！ 速度 + " + PlainDecimal(speed));
  if (!moving_body) return;
  // The comparison is strict: a touch at 0.15 ends here, one at exactly kFreeTouchSpeed goes on.
  if (speed < kFreeTouchSpeed) return;
  // The two checks are independent, so an entity with both markers runs both handlers.
  if (Marker<ObstacleComponent>(collision)) OnObstacleComponent(collision);
  if (Marker<AirWallComponent>(collision)) OnAirWallComponent(collision);
}

void TruckCollisibleComponent::OnAiCarComponent(const engine::Collision& contact) {
  auto* car = Marker<AiCarComponent>(contact);
  if (!car) return;
  OnHit(contact, car->damage_num);
  // The light belongs to the level and not to the car, so it is reached through the current
  // elements object. A level without a "signal_light" point skips this step, and the hit is still
  // counted.
  engine::GameObject* elements = Call(LevelSystemNames::get_current_elements);
  CommonInfo* info = elements ? elements->GetComponent<CommonInfo>() : nullptr;
  if (engine::Transform* light = info ? info->GetPoint("signal_light") : nullptr) LevelServiceLinks::StopSignalLight(light);
  engine::Log::Info("碰到ai_car");
  // The prefix keeps the kinds of touch apart: an AI car named "van" is passed on as "aicar_van".
  CountCrash("aicar_" + Entity(contact)->name);
  OnCollisionEffect(contact);
  Send(VibrateLogicNames::OpenCrashShake);
}

void TruckCollisibleComponent::OnObstacleComponent(const engine::Collision& contact) {
  auto* obstacle = Marker<ObstacleComponent>(contact);
  if (!obstacle) return;
  engine::Log::Info("碰到障碍物");
  OnHit(contact, obstacle->damage_num);
  CountCrash("obstacle_" + Entity(contact)->name);
  OnCollisionEffect(contact);
  Send(VibrateLogicNames::OpenCrashShake);
}

void TruckCollisibleComponent::OnAirWallComponent(const engine::Collision& contact) {
  auto* wall = Marker<AirWallComponent>(contact);
  if (!wall) return;
  OnHit(contact, wall->damage_num);
  CountCrash("airwall_" + Entity(contact)->name);
  OnCollisionEffect(contact);
  Send(VibrateLogicNames::OpenCrashShake);
}

void TruckCollisibleComponent::OnHit(const engine::Collision& contact, int32_t damage_num) {
  if (!CollisionSystem::instance) return;
  CollisionSystem::instance->Hurt(damage_num);
  CollisionSystem::instance->last_collider = Entity(contact);
}

// Coins come through here too, with an "item_" type. The crash_num increment is separate, in
// OnCollisionEffect, which coins do not reach.
void TruckCollisibleComponent::CountCrash(const std::string& crash_type) {
  if (DockrunSaveSystem::instance) DockrunSaveSystem::instance->GameCrash(crash_type);
  if (DockrunReportSystem::Instance) DockrunReportSystem::Instance->GameCrash();
}

void TruckCollisibleComponent::OnCollisionEffect(const engine::Collision& contact) {
  if (DockrunSaveSystem::instance) DockrunSaveSystem::instance->crash_num += 1;
  CommonInfo* truck = CurrentTruck();
  Send(GameUINames::game_ui_trigger_red_vfx);
  // The counter and the red flash need no position, so they come first; without a contact point
  // there is nowhere to put the particles or the crash sound, and both are left out.
  if (contact.contacts.empty()) return;
  const engine::Vector3 point = contact.contacts.front().point;
  if (engine::Transform* vfx = truck ? truck->GetPoint("hit_vfx") : nullptr) {
    // Activated before Play, so the effect also shows when its object was inactive until now.
    vfx->game_object()->SetActive(true);
    vfx->SetPositionAndRotation(point, engine::Quaternion::LookRotation(point.Normalized()));
    if (auto* p = vfx->game_object()->GetComponent<engine::ParticleSystem>()) p->Play();
  }
  Send(AudioLogicNames::PlayEffect, Content({"CrashSound", point}));
}

void TruckCollisibleComponent::OnTriggerEnter(engine::Collider* other) {
  if (is_game || !other) return;
  engine::GameObject* entity = other->game_object();
  if (auto* item = entity->GetComponent<ItemComponent>()) {
    // Two of the truck's colliders may enter the same coin in one step; it pays once.
    if (!entity->active_in_hierarchy()) return;
    DockrunSaveSystem* save = DockrunSaveSystem::instance;
    if (save) {
      save->gold += item->gold;
      ShowGoldOnVictoryPanel(save->gold);
    }
    // This is what makes the active check above stop a second collider, so it must run even when
    // there is no save system to pay the gold into.
    entity->SetActive(false);
    engine::Log::Info("碰到道具");
    CountCrash("item_" + entity->name);
    Send(VibrateLogicNames::OpenCashShake);
    engine::Rigidbody* body = TruckBody(CurrentTruck());
    // The cash sound is placed at the point of the coin's collider nearest to this position.
    const engine::Vector3 from = body ? body->transform()->position() : transform()->position();
    Send(AudioLogicNames::PlayEffect, Content({"CashSound", other->ClosestPoint(from)}));
  }
  if (entity->GetComponent<AiCarComponent>()) {
    CommonInfo* truck = CurrentTruck();
    // Both parts get the same call; for a truck without a trailer PartControler returns null and
    // the loop passes over it.
    for (const char* part : {"truck", "trailer"})
      if (TruckControler* c = PartControler(truck, part)) c->GameRun(-5);
  }
}

engine::ParentFieldsReflected TruckCollisibleComponent::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, is_game);
  return parents;
}
