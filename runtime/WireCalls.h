#pragma once
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "runtime/APISystem.h"
#include "runtime/Callback.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireDescriptors.h"
#include "runtime/WireValues.h"

// Typed calls over the named wire. A missing registry or bus is a missing module: the call yields
// the result's empty value and the message is dropped, as for a system nobody registered.

/// Calls a system's named function with typed arguments: Call(TruckControlNames::set_motor_steering, motor, steering).
template <class R, class... Args, class... Given>
R Call(const NamedFunction<R, Args...>& function, Given&&... args) {
  ContentArray param = wire::PackAll<Args...>(std::forward<Given>(args)...);
  Variant result = APISystem::instance ? APISystem::instance->CallAPI(function.system, function.name, param) : Variant();
  return wire::UnpackResult<R>(result);
}

/// Calls as Call does, and tells no answer apart from an empty one: nothing when the system is not
/// registered (or answers null), for a caller that acts differently without it.
template <class R, class... Args, class... Given>
std::optional<R> TryCall(const NamedFunction<R, Args...>& function, Given&&... args) {
  static_assert(!std::is_void_v<R>, "a function without a result has no answer to try");
  ContentArray param = wire::PackAll<Args...>(std::forward<Given>(args)...);
  Variant result = APISystem::instance ? APISystem::instance->CallAPI(function.system, function.name, param) : Variant();
  if (result.is_null()) return std::nullopt;
  return wire::Unpack<R>(result);
}

/// Calls a named function by its names alone, for systems named in data (a button's trigger).
inline Variant Call(const std::string& system, const std::string& function, const ContentArray& param = nullptr) {
  return APISystem::instance ? APISystem::instance->CallAPI(system, function, param) : Variant();
}

/// Sends a message with typed content: Send(TruckControlNames::PlayerLineSteering, angle).
template <class... Args, class... Given>
void Send(const NamedMessage<Args...>& message, Given&&... content) {
  if (!MsgSystem::instance) return;
  if constexpr (sizeof...(Args) == 0) {
    static_assert(sizeof...(Given) == 0, "this message has no content");
    MsgSystem::instance->SendMsg(message.name, nullptr);  // as the untyped sends without an array
  } else {
    MsgSystem::instance->SendMsg(message.name, wire::PackAll<Args...>(std::forward<Given>(content)...));
  }
}

/// Sends a message with typed content and keeps it as a bulletin for receivers that register later.
template <class... Args, class... Given>
void SendBulletin(const NamedMessage<Args...>& message, Given&&... content) {
  if (!MsgSystem::instance) return;
  if constexpr (sizeof...(Args) == 0) {
    static_assert(sizeof...(Given) == 0, "this message has no content");
    MsgSystem::instance->SendBulletinMsg(message.name, nullptr);
  } else {
    MsgSystem::instance->SendBulletinMsg(message.name, wire::PackAll<Args...>(std::forward<Given>(content)...));
  }
}

/// Sends a message by name with an untyped content array (null for none).
inline void Send(const std::string& message, const ContentArray& content = nullptr) {
  if (MsgSystem::instance) MsgSystem::instance->SendMsg(message, content);
}

/// A receiver of a typed message that calls target->method with the content's values (the method
/// takes each by value or by const reference), or with none when the method takes none and only
/// hears that the message came; it compares equal to every receiver made for the same target and
/// method, so it removes as MakeCallback does.
template <class... Args, class T, class C, class... Params>
MsgAction Receiver(const NamedMessage<Args...>& message, T* target, void (C::*method)(Params...)) {
  if constexpr (sizeof...(Params) == 0) {
    return MsgAction::BindAs(target, method, [target, method](const ContentArray&) { (target->*method)(); });
  } else {
    static_assert(std::is_same_v<std::tuple<std::remove_cvref_t<Params>...>, std::tuple<Args...>>,
                  "the method does not take this message's content types");
    const char* name = message.name;
    return MsgAction::BindAs(target, method, [name, target, method](const ContentArray& content) {
      auto call = [&](Args... args) { (target->*method)(std::move(args)...); };
      wire::ApplyUnpacked<Args...>(name, content, call, std::index_sequence_for<Args...>{});
    });
  }
}

/// Registers target->method on bus as a receiver of the typed message.
template <class... Args, class T, class M>
void RegistReceiver(MsgSystem& bus, const NamedMessage<Args...>& message, T* target, M method) {
  bus.RegistMsgAction(message.name, Receiver(message, target, method));
}

/// Removes target->method from the typed message's receivers on bus.
template <class... Args, class T, class M>
void RemoveReceiver(MsgSystem& bus, const NamedMessage<Args...>& message, T* target, M method) {
  bus.RemoveMsgAction(message.name, Receiver(message, target, method));
}
