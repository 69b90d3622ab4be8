#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "runtime/Variant.h"

// Between the typed arguments of a named function or message and the untyped values of its content
// array: the types a descriptor may carry are the ones Variant boxes, engine objects by pointer and
// records by shared pointer (Variant::Box; an empty pointer travels as null).
namespace wire {

template <class T>
inline constexpr bool kIsObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
inline constexpr bool kIsRecord = false;
template <class T>
inline constexpr bool kIsRecord<std::shared_ptr<T>> = true;

/// The untyped value of one typed argument.
template <class T>
Variant Pack(const T& value) {
  if constexpr (kIsObjectPointer<T>) {
    return Variant(static_cast<engine::Object*>(const_cast<std::remove_cv_t<std::remove_pointer_t<T>>*>(value)));
  } else if constexpr (kIsRecord<T>) {
    return value ? Variant::Box(value) : Variant();
  } else {
    static_assert(std::is_constructible_v<Variant, T>, "this type cannot travel in a content array");
    return Variant(value);
  }
}

/// The typed value of one untyped value; raises naming both kinds when it holds another.
template <class T>
T Unpack(const Variant& value) {
  if constexpr (std::is_same_v<T, Variant>) {
    return value;
  } else if constexpr (std::is_same_v<T, bool>) {
    return value.AsBool();
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return value.AsInt();
  } else if constexpr (std::is_same_v<T, float>) {
    return value.AsFloat();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value.AsString();
  } else if constexpr (std::is_same_v<T, engine::Vector2>) {
    return value.AsVector2();
  } else if constexpr (std::is_same_v<T, engine::Vector3>) {
    return value.AsVector3();
  } else if constexpr (std::is_same_v<T, engine::Color>) {
    return value.AsColor();
  } else if constexpr (kIsObjectPointer<T>) {
    return value.As<std::remove_cv_t<std::remove_pointer_t<T>>>();
  } else if constexpr (kIsRecord<T>) {
    return value.AsRecord<typename T::element_type>();
  } else {
    static_assert(sizeof(T) == 0, "this type cannot travel in a content array");
  }
}

/// A result read back: null (a system nobody registered) is the type's empty value, as every
/// absence is: 0, false, "" or no object.
template <class T>
T UnpackResult(const Variant& value) {
  if constexpr (std::is_void_v<T>) {
    return;
  } else {
    if (value.is_null() && !std::is_same_v<T, Variant>) return T{};
    return Unpack<T>(value);
  }
}

/// True when a From initialises a To without narrowing (a double is not a float on this wire).
template <class To, class From>
concept TakesWithoutNarrowing = requires(From&& from) { To{std::forward<From>(from)}; };

/// The content array of typed arguments, each taken as its declared type without narrowing.
template <class... Args, class... Given>
ContentArray PackAll(Given&&... given) {
  static_assert(sizeof...(Given) == sizeof...(Args), "wrong number of arguments for this name");
  static_assert((TakesWithoutNarrowing<Args, Given> && ...), "an argument is not of the name's declared type");
  return Content({Pack<Args>(Args{std::forward<Given>(given)})...});
}

/// Calls fn with the content array's values as Args; an error names the call and the position.
template <class... Args, class F, size_t... I>
decltype(auto) ApplyUnpacked(const char* name, const ContentArray& content, F& fn, std::index_sequence<I...>) {
  auto at = [&](size_t i) -> const Variant& {
    try {
      return At(content, i);
    } catch (const std::exception& e) {
      throw std::out_of_range(std::string("'") + name + "': " + e.what());
    }
  };
  auto arg = [&]<class T>(size_t i) -> T {
    try {
      return Unpack<T>(at(i));
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string("'") + name + "' argument " + std::to_string(i) + ": " + e.what());
    }
  };
  (void)at;
  (void)arg;
  return fn(arg.template operator()<Args>(I)...);
}

}  // namespace wire
