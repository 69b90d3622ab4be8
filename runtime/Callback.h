#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

/// A function object bound to a target and a method. Two callbacks made for the same target object
/// and the same method compare equal, so a freshly made callback removes an earlier registration.
/// When the target is an engine object that has been destroyed, calling does nothing.
template <class R, class... Args>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
 public:
  Callback() = default;
  Callback(std::nullptr_t) {}

  /// Binds a member function of target.
  template <class T, class M>
  static Callback Bind(T* target, M method) {
    return BindAs(target, method, [target, method](Args... args) -> R { return (target->*method)(std::forward<Args>(args)...); });
  }
  /// Calls fn, compared as target's method: an adapter in front of a method that takes its arguments
  /// in another form (a typed message receiver) still removes and replaces like Bind(target, method).
  template <class T, class M>
  static Callback BindAs(T* target, M method, std::function<R(Args...)> fn) {
    static_assert(std::is_member_function_pointer_v<M>);
    Callback c;
    c.target_ = target;
    if constexpr (std::is_base_of_v<engine::Object, T>) c.engine_target_ = engine::Handle<engine::Object>(target);
    c.has_engine_target_ = std::is_base_of_v<engine::Object, T>;
    static_assert(sizeof(M) <= sizeof(c.method_));
    std::memcpy(c.method_, &method, sizeof(M));
    c.method_size_ = sizeof(M);
    c.method_type_ = &typeid(M);
    c.fn_ = std::make_shared<const std::function<R(Args...)>>(std::move(fn));
    return c;
  }
  /// Wraps a free function or lambda; equal only to copies of itself (identity kept in key).
  static Callback Of(std::function<R(Args...)> fn, const void* key = nullptr) {
    Callback c;
    if (fn) c.fn_ = std::make_shared<const std::function<R(Args...)>>(std::move(fn));
    c.target_ = key;
    c.method_type_ = &typeid(void);
    c.lambda_id_ = key ? 0 : NextLambdaId();
    return c;
  }

  /// True when a function is set.
  explicit operator bool() const { return static_cast<bool>(fn_); }
  /// Calls it; a callback bound to a destroyed engine object does nothing (returns R{}).
  R operator()(Args... args) const {
    if (has_engine_target_ && !engine_target_.Get()) return R();
    return (*fn_)(std::forward<Args>(args)...);
  }
  /// True when the target is an engine object that is gone.
  bool target_gone() const { return has_engine_target_ && !engine_target_.Get(); }

  bool operator==(const Callback& o) const {
    if (!fn_ || !o.fn_) return !fn_ && !o.fn_;
    return target_ == o.target_ && method_type_ == o.method_type_ && method_size_ == o.method_size_ &&
           std::memcmp(method_, o.method_, method_size_) == 0 && lambda_id_ == o.lambda_id_;
  }

 private:
  static unsigned long long NextLambdaId() {
    static unsigned long long next = 0;
    return ++next;
  }
  // Shared: callbacks are copied wherever they are stored or called, the function itself never is.
  std::shared_ptr<const std::function<R(Args...)>> fn_;
  const void* target_ = nullptr;
  engine::Handle<engine::Object> engine_target_;
  bool has_engine_target_ = false;
  alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
  size_t method_size_ = 0;
  const std::type_info* method_type_ = nullptr;
  unsigned long long lambda_id_ = 0;
};

/// Binds target->method as a callback: MakeCallback(this, &MyModule::OnMsg).
template <class T, class R, class C, class... Args>
Callback<R(Args...)> MakeCallback(T* target, R (C::*method)(Args...)) {
  return Callback<R(Args...)>::Bind(target, method);
}
