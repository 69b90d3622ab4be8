#pragma once
#include <atomic>
#include <cstdlib>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

/// The engine's services, one per type, built in the order they are added and destroyed in the
/// reverse order. A service is told what it needs when it is built; components reach the services of
/// their own world through it (World::services()). While it is destroyed, a service is still found,
/// so what the ones built before it do during their teardown still sees it.
class ServiceTable {
 public:
  ServiceTable() = default;
  /// Destroys the services, last built first.
  ~ServiceTable();
  ServiceTable(const ServiceTable&) = delete;
  ServiceTable& operator=(const ServiceTable&) = delete;

  /// Builds a T from args and keeps it; throws std::logic_error when there is one already.
  template <class T, class... Args>
  T& Emplace(Args&&... args) {
    const size_t id = IdOf<T>();
    if (Find<T>()) throw std::logic_error(std::string("service built twice: ") + typeid(T).name());
    auto held = std::make_unique<Held<T>>(std::forward<Args>(args)...);
    T* service = &held->value;
    owned_.push_back({id, std::move(held)});
    slots_[id] = service;
    return *service;
  }
  /// The service of type T, or null.
  template <class T>
  T* Find() const {
    return static_cast<T*>(slots_[IdOf<T>()]);
  }
  /// The service of type T; throws std::logic_error naming the type when there is none.
  template <class T>
  T& Get() const {
    if (T* s = Find<T>()) return *s;
    throw std::logic_error(std::string("no service ") + typeid(T).name());
  }
  /// Services built so far.
  size_t size() const { return owned_.size(); }

  /// The table of the current engine, or null: the one global behind every X::Current().
  static ServiceTable* Current() { return current_; }
  /// Makes table the current one (the engine does, while it lives).
  static void SetCurrent(ServiceTable* table) { current_ = table; }
  /// The current engine's service of type T, or null.
  template <class T>
  static T* FindCurrent() {
    return current_ ? current_->Find<T>() : nullptr;
  }

 private:
  struct Holder {
    virtual ~Holder() = default;
  };
  template <class T>
  struct Held final : Holder {
    template <class... Args>
    explicit Held(Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
  };
  struct Owned {
    size_t id;
    std::unique_ptr<Holder> holder;
  };
  // Every type ever looked up gets an index, whether or not a table holds one.
  static constexpr size_t kMaxTypes = 64;
  static size_t NextId() {
    static std::atomic<size_t> next{0};
    const size_t id = next++;
    if (id >= kMaxTypes) std::abort();  // more service types than kMaxTypes: raise it
    return id;
  }
  // One small index per type, so a lookup is one array read (X::Current() is on hot paths such as
  // Time::delta_time()). Tables exist only once main runs, so no lookup reads an index before it is set.
  template <class T>
  static inline const size_t kId = NextId();
  template <class T>
  static size_t IdOf() {
    return kId<T>;
  }

  void* slots_[kMaxTypes] = {};
  std::vector<Owned> owned_;
  static inline ServiceTable* current_ = nullptr;
};

}  // namespace engine
