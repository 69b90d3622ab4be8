/*
 * Runs a named flow in two stages: its masters fill one list of units, then that list is sorted
 * and walked while the units append reports. Masters are ordered when they are registered, units
 * anew in each run. Participants, parameters and both lists are passed through from RunFlow, so a
 * unit can see earlier reports and extend the work still to come. Handles are resolved just before
 * use, which lets objects disappear between steps.
 */
#include "runtime/FlowSystem.h"

#include <algorithm>
#include <climits>

FlowSystem* FlowSystem::instance = nullptr;

FlowUnitReport::FlowUnitReport(FlowUnit* unit, FlowParam param) : report_unit(unit), report_param(std::move(param)) {}

RunFlowReport::RunFlowReport(std::string flow_name, engine::Component* from_whom, engine::Component* to_whom,
                             engine::Component* by_what, FlowParam param)
    : flow_name(std::move(flow_name)), from_whom(from_whom), to_whom(to_whom), by_what(by_what), param(std::move(param)) {}

bool FlowUnit::OnRunFlow(engine::Component*, engine::Component*, engine::Component*, const FlowParam&,
                         std::vector<engine::Handle<FlowUnit>>&, std::vector<FlowUnitReport>& unit_reports) {
  unit_reports.emplace_back(this, std::make_shared<std::map<std::string, Variant>>());
  return false;
}

engine::ParentFieldsReflected FlowUnit::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, priority);
  return parents;
}

void FlowUnitMaster::OnBuildFlow(engine::Component* from_whom, engine::Component* to_whom, engine::Component* by_what,
                                 const FlowParam&, std::vector<engine::Handle<FlowUnit>>& unit_list) {
  // The null check comes first because a destroyed unit resolves to null and would otherwise match
  // a participant passed as null. A unit that fills several participant roles is still added once
  // by this loop.
  for (const auto& unit : flow_units) {
    engine::Component* c = unit.Get();
    if (c && (c == from_whom || c == to_whom || c == by_what)) unit_list.push_back(unit);
  }
}

engine::ParentFieldsReflected FlowUnitMaster::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, priority);
  DOCKRUN_FIELD(v, flow_units);
  return parents;
}

void FlowSystem::Awake() { instance = this; }
void FlowSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

namespace {
// A destroyed master or unit stays listed (nothing unregisters automatically) and sorts last.
template <class T>
int32_t PriorityOf(const engine::Handle<T>& h) {
  const T* t = h.Get();
  // The lowest possible value puts dead handles behind live ones without removing them.
  return t ? t->priority : INT32_MIN;
}

template <class T>
void SortByPriority(std::vector<engine::Handle<T>>& list) {
  // Stable, so equal priorities keep their order: 100, 200, 100 becomes 200, then the two 100s as
  // they stood.
  std::stable_sort(list.begin(), list.end(),
                   [](const engine::Handle<T>& a, const engine::Handle<T>& b) { return PriorityOf(a) > PriorityOf(b); });
}
}  // namespace

void FlowSystem::RegistFlowMaster(const std::string& flow_name, FlowUnitMaster* flow_master) {
  auto& list = flow_masters[flow_name];
  if (std::find(list.begin(), list.end(), flow_master) == list.end()) list.emplace_back(flow_master);
  // Sorted even when the master was already listed, so registering it again applies a changed
  // priority. Changing the priority alone does not move it.
  SortByPriority(list);
}

void FlowSystem::RemoveFlowMaster(const std::string& flow_name, FlowUnitMaster* flow_master) {
  auto it = flow_masters.find(flow_name);
  if (it == flow_masters.end()) return;
  auto& list = it->second;
  // The name stays in the map even when its list becomes empty, so references from GetFlowMasters
  // remain usable.
  list.erase(std::remove(list.begin(), list.end(), flow_master), list.end());
}

void FlowSystem::RemoveFlowMaster(FlowUnitMaster* flow_master) {
  for (auto& [name, list] : flow_masters) list.erase(std::remove(list.begin(), list.end(), flow_master), list.end());
}

std::vector<engine::Handle<FlowUnitMaster>>& FlowSystem::GetFlowMasters(const std::string& flow_name) {
  auto it = flow_masters.find(flow_name);
  if (it != flow_masters.end()) return it->second;
  // Emptied here because an earlier caller may have added entries through the returned reference.
  unregistered_.clear();
  return unregistered_;
}

std::vector<FlowUnitReport> FlowSystem::RunFlow(const std::string& flow_name, engine::Component* from_whom,
                                                engine::Component* to_whom, engine::Component* by_what,
                                                const FlowParam& param) {
  // A copy: a master that registers or removes masters while building would otherwise re-sort or
  // shrink the very list being walked. Such changes count from the next run.
  const std::vector<engine::Handle<FlowUnitMaster>> masters = GetFlowMasters(flow_name);
  std::vector<engine::Handle<FlowUnit>> unit_list;
  // Units are not checked for duplicates across masters: one picked by two masters is listed twice
  // and can run twice.
  for (const auto& master : masters)
    if (FlowUnitMaster* m = master.Get()) m->OnBuildFlow(from_whom, to_whom, by_what, param, unit_list);
  // The only sort of the run: a unit appended later runs at its place in the list, whatever its
  // priority.
  SortByPriority(unit_list);

  std::vector<FlowUnitReport> unit_reports;
  // By position over the live list: units receive it and may append to it while the run goes on.
  for (size_t i = 0; i < unit_list.size(); ++i) {
    // Resolved at its turn, so a unit destroyed by an earlier one is skipped. The raw pointer also
    // stays usable if an append reallocates the list.
    FlowUnit* unit = unit_list[i].Get();
    // Ending the run keeps the reports added so far, including those of the unit that ended it.
    if (unit && unit->OnRunFlow(from_whom, to_whom, by_what, param, unit_list, unit_reports)) break;
  }
  return unit_reports;
}
