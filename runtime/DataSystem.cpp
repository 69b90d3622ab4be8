/*
 * Stores values in two levels: owner identity to a shared map, then name to value. Single-value
 * reads go through Find, which creates nothing, while SetData makes the owner's map on first use.
 * The key is read from the owner itself, so the owner pointer must not be null.
 */
#include "runtime/DataSystem.h"

DataSystem* DataSystem::instance = nullptr;

void DataSystem::Awake() { instance = this; }
void DataSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void DataSystem::SetData(const engine::Component* data_key, const std::string& data_name, const Variant& data) {
  auto& map = datas_[Key(data_key)];
  if (!map) map = std::make_shared<ValueMap>();
  (*map)[data_name] = data;
}

std::shared_ptr<DataSystem::ValueMap> DataSystem::GetData(const engine::Component* data_key) {
  auto it = datas_.find(Key(data_key));
  // Values written into the fresh map given for an unknown owner never reach the store; SetData is
  // what adds an owner.
  return it != datas_.end() ? it->second : std::make_shared<ValueMap>();
}

const Variant* DataSystem::Find(const engine::Component* data_key, const std::string& data_name) const {
  auto it = datas_.find(Key(data_key));
  if (it == datas_.end()) return nullptr;
  auto v = it->second->find(data_name);
  // Points into the owner's map, so it is valid only until that entry is removed.
  return v == it->second->end() ? nullptr : &v->second;
}

Variant DataSystem::GetData(const engine::Component* data_key, const std::string& data_name) const {
  const Variant* v = Find(data_key, data_name);
  return v ? *v : Variant();
}

bool DataSystem::GetDataBool(const engine::Component* k, const std::string& n, bool d) const {
  const Variant* v = Find(k, n);
  // The default covers only a missing entry: a stored null still goes to AsBool.
  return v ? v->AsBool() : d;
}
int32_t DataSystem::GetDataInt(const engine::Component* k, const std::string& n, int32_t d) const {
  const Variant* v = Find(k, n);
  return v ? v->AsInt() : d;
}
float DataSystem::GetDataFloat(const engine::Component* k, const std::string& n, float d) const {
  const Variant* v = Find(k, n);
  return v ? v->AsFloat() : d;
}
std::string DataSystem::GetDataString(const engine::Component* k, const std::string& n, const std::string& d) const {
  const Variant* v = Find(k, n);
  if (!v) return d;
  return v->is_null() ? std::string() : v->AsString();
}

// Also true for an owner whose map was emptied through the shared pointer from GetData.
bool DataSystem::IsDataExist(const engine::Component* data_key) const { return datas_.count(Key(data_key)) > 0; }
bool DataSystem::IsDataExist(const engine::Component* data_key, const std::string& data_name) const {
  return Find(data_key, data_name) != nullptr;
}

void DataSystem::ClearData(const engine::Component* data_key) {
  auto it = datas_.find(Key(data_key));
  if (it == datas_.end()) return;
  // Others may still hold this map; erasing the owner alone would leave them its old values.
  it->second->clear();
  datas_.erase(it);
}

void DataSystem::RemoveData(const engine::Component* data_key) { datas_.erase(Key(data_key)); }
