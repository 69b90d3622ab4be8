#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "runtime/Variant.h"

/// Named values per owner component, shared by several components during one run. Owners are
/// never dropped automatically: the owner that made an entry removes it.
class DataSystem : public engine::Component {
 public:
  static DataSystem* instance;
  using ValueMap = std::map<std::string, Variant>;

  /// Stores data under the name for the owner, replacing an earlier value.
  void SetData(const engine::Component* data_key, const std::string& data_name, const Variant& data);
  /// The owner's live map; for an owner without one, a new empty map that is not stored.
  std::shared_ptr<ValueMap> GetData(const engine::Component* data_key);
  /// The stored value, or null.
  Variant GetData(const engine::Component* data_key, const std::string& data_name) const;
  /// Typed reads: the stored value, or default_data when the owner or name is missing; a value of
  /// another type raises (a stored null reads as "" for text).
  bool GetDataBool(const engine::Component* data_key, const std::string& data_name, bool default_data) const;
  int32_t GetDataInt(const engine::Component* data_key, const std::string& data_name, int32_t default_data) const;
  float GetDataFloat(const engine::Component* data_key, const std::string& data_name, float default_data) const;
  std::string GetDataString(const engine::Component* data_key, const std::string& data_name,
                            const std::string& default_data) const;
  bool IsDataExist(const engine::Component* data_key) const;
  bool IsDataExist(const engine::Component* data_key, const std::string& data_name) const;
  /// Empties the owner's map (maps handed out see it empty), then removes the owner.
  void ClearData(const engine::Component* data_key);
  /// Removes the owner; a map already handed out keeps its values.
  void RemoveData(const engine::Component* data_key);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  const Variant* Find(const engine::Component* data_key, const std::string& data_name) const;
  // By the owner's identity (slot and generation), never confused with a later object in its slot.
  std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<ValueMap>> datas_;
  static std::pair<uint32_t, uint32_t> Key(const engine::Component* c) { return {c->id().slot, c->id().generation}; }
};
