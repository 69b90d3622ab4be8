/*
 * Implements a component's on/off switch, class name, field listing and routine calls. Most of it
 * goes through the owning object: its active state decides whether a switch has an immediate
 * effect, and its world supplies the lifecycle calls and the routine scheduler.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return game_object_->transform(); }
const std::string& Component::name() const { return game_object_->name; }

bool Component::is_active_and_enabled() const { return enabled_ && game_object_->active_in_hierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so an object still being created or inactive keeps the new setting
  // without any callback running now.
  if (game_object_->pending_creation_ || destroying_ || !game_object_->active_in_hierarchy()) return;
  // Switching off calls the world only if OnEnable ran without a matching OnDisable, which keeps
  // the two paired.
  if (enabled)
    game_object_->world()->ActivateComponent(this);
  else if (enabled_called_)
    game_object_->world()->CallDisable(this);
}

std::string_view Component::TypeName() const {
  // The name is worked out once and kept, so the returned view points into this component and must
  // not outlive it.
  if (type_name_.empty()) {
    if (const ClassInfo* info = ClassRegistry::FindType(typeid(*this))) {
      type_name_ = info->short_name;
      return type_name_;
    }
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    type_name_ = status == 0 && demangled ? demangled.get() : typeid(*this).name();
  }
  return type_name_;
}

void Component::Reflect(FieldVisitor& v) {
  bool on = enabled_;
  Visit(v, "enabled", on);
  // Going through SetEnabled makes a changed flag trigger the lifecycle calls; an unchanged one
  // returns early.
  if (v.reading()) SetEnabled(on);
  ReflectFields(v);
}

ParentFieldsReflected Component::ReflectFields(FieldVisitor&) { return {}; }

RoutineHandle Component::StartRoutine(Routine routine) {
  RoutineScheduler* scheduler = game_object()->world()->services().Find<RoutineScheduler>();
  if (!scheduler) throw std::logic_error("no routine scheduler: start the engine before starting routines");
  return scheduler->Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (RoutineScheduler* s = game_object()->world()->services().Find<RoutineScheduler>()) s->Stop(handle);
}

void Component::StopAllRoutines() {
  if (RoutineScheduler* s = game_object()->world()->services().Find<RoutineScheduler>()) s->StopAll(this);
}

}  // namespace engine
