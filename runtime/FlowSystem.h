#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "runtime/Variant.h"

class FlowUnit;

/// The parameters of a flow: a map from name to untyped value, shared with the caller (may be null).
using FlowParam = ParamMap;

/// What one unit reported during a run.
struct FlowUnitReport {
  engine::Handle<FlowUnit> report_unit;
  FlowParam report_param;
  FlowUnitReport() = default;
  /// A report of unit with its parameters.
  FlowUnitReport(FlowUnit* unit, FlowParam param);
};

/// A carrier of one flow's participants and results, for callers; RunFlow does not make one.
struct RunFlowReport {
  std::string flow_name;
  engine::Handle<engine::Component> from_whom;
  engine::Handle<engine::Component> to_whom;
  engine::Handle<engine::Component> by_what;
  FlowParam param;
  std::vector<engine::Handle<FlowUnit>> unit_list;
  std::vector<FlowUnitReport> unit_reports;
  RunFlowReport() = default;
  /// A carrier for one flow's participants, with empty unit and report lists.
  RunFlowReport(std::string flow_name, engine::Component* from_whom, engine::Component* to_whom,
                engine::Component* by_what, FlowParam param);
};

/// One rule of a flow: runs in priority order (highest first) and reports.
class FlowUnit : public engine::Component {
 public:
  int32_t priority = 100;

  /// Adds this unit's report; true ends the run. The base adds a report with a new empty map and goes on.
  virtual bool OnRunFlow(engine::Component* from_whom, engine::Component* to_whom, engine::Component* by_what,
                         const FlowParam& param, std::vector<engine::Handle<FlowUnit>>& unit_list,
                         std::vector<FlowUnitReport>& unit_reports);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};

/// Decides which units take part in a flow.
class FlowUnitMaster : public engine::Component {
 public:
  int32_t priority = 100;
  std::vector<engine::Handle<FlowUnit>> flow_units;

  /// Appends the units that take part. The base appends each of flow_units that is itself one of the
  /// three participants (the very component passed), in list order.
  virtual void OnBuildFlow(engine::Component* from_whom, engine::Component* to_whom, engine::Component* by_what,
                           const FlowParam& param, std::vector<engine::Handle<FlowUnit>>& unit_list);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};

/// Runs named flows: the flow's masters (highest priority first) pick units, which then run in
/// priority order, each adding a report, until one ends the run. Errors of masters and units reach
/// the caller of RunFlow.
class FlowSystem : public engine::Component {
 public:
  static FlowSystem* instance;

  /// Flow name -> its masters without duplicates, highest priority first (equal ones in registration order).
  std::map<std::string, std::vector<engine::Handle<FlowUnitMaster>>> flow_masters;

  /// Adds the master to the flow unless it is there, then re-sorts the flow's masters.
  void RegistFlowMaster(const std::string& flow_name, FlowUnitMaster* flow_master);
  /// Removes the master from that flow, if present.
  void RemoveFlowMaster(const std::string& flow_name, FlowUnitMaster* flow_master);
  /// Removes the master from every flow.
  void RemoveFlowMaster(FlowUnitMaster* flow_master);
  /// The flow's live list; for an unregistered name an empty list that belongs to no flow (emptied
  /// again by the next such call).
  std::vector<engine::Handle<FlowUnitMaster>>& GetFlowMasters(const std::string& flow_name);
  /// Runs the flow and returns the units' reports; an unregistered flow gives none.
  std::vector<FlowUnitReport> RunFlow(const std::string& flow_name, engine::Component* from_whom,
                                      engine::Component* to_whom, engine::Component* by_what, const FlowParam& param);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<engine::Handle<FlowUnitMaster>> unregistered_;
};
