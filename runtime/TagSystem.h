#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "runtime/Callback.h"
#include "runtime/ListWalks.h"

/// A tag listener: called with (tag type, tag).
using TagEvent = Callback<void(const std::string&, const std::string&)>;

/// A shared board of string tags per tag type, with listeners for the addition and the removal of
/// one exact (type, tag) pair. A listener's error reaches the caller of TagAdd or TagRemove, after
/// the tag change has been made.
class TagSystem : public engine::Component {
 public:
  static TagSystem* instance;

  static constexpr const char* tag_type_environment = "environment";
  static constexpr const char* tag_type_emotion = "emotion";
  static constexpr const char* tag_type_behavior = "behavior";
  static constexpr const char* tag_type_action = "action";
  static constexpr const char* tag_type_player_behavior = "player_behavior";
  static constexpr const char* tag_type_player_action = "player_action";
  static constexpr const char* tag_type_loader = "loader ";  // the trailing blank is part of the name
  static constexpr const char* tag_type_stage = "stage";
  static constexpr const char* tag_type_module = "module";

  /// Tag type -> its tags, without duplicates, in the order added.
  std::map<std::string, std::vector<std::string>> tags;
  /// Tag type -> tag -> addition listeners, without duplicates, in registration order.
  std::map<std::string, std::map<std::string, std::vector<TagEvent>>> tag_add_callback;
  /// Tag type -> tag -> removal listeners.
  std::map<std::string, std::map<std::string, std::vector<TagEvent>>> tag_remove_callback;

  /// Adds the tag if it is not there, then calls its addition listeners; nothing if it was there.
  void TagAdd(const std::string& tag_type, const std::string& tag);
  /// Removes the tag if it is there, then calls its removal listeners; nothing otherwise.
  void TagRemove(const std::string& tag_type, const std::string& tag);
  /// Whether the tag is present under the type.
  bool IsTagExist(const std::string& tag_type, const std::string& tag) const;
  /// Adds an addition listener for exactly (type, tag), unless an equal one is there.
  void TagAddRegist(const std::string& tag_type, const std::string& tag, const TagEvent& call_back);
  /// Removes an equal addition listener of (type, tag), if any.
  void TagAddUnRegist(const std::string& tag_type, const std::string& tag, const TagEvent& call_back);
  /// Adds a removal listener for exactly (type, tag), unless an equal one is there.
  void TagRemoveRegist(const std::string& tag_type, const std::string& tag, const TagEvent& call_back);
  /// Removes an equal removal listener of (type, tag), if any.
  void TagRemoveUnRegist(const std::string& tag_type, const std::string& tag, const TagEvent& call_back);
  /// Calls the addition listeners of (type, tag) in registration order.
  void OnTagAdd(const std::string& tag_type, const std::string& tag);
  /// Calls the removal listeners of (type, tag) in registration order.
  void OnTagRemove(const std::string& tag_type, const std::string& tag);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  using Listeners = std::map<std::string, std::map<std::string, std::vector<TagEvent>>>;
  // The passes over listener lists in progress, kept right as listeners come and go.
  ListWalks walks_;
  void Regist(Listeners& listeners, const std::string& tag_type, const std::string& tag, const TagEvent& call_back);
  void UnRegist(Listeners& listeners, const std::string& tag_type, const std::string& tag, const TagEvent& call_back);
  void Call(Listeners& listeners, const std::string& tag_type, const std::string& tag);
  static std::vector<TagEvent>* Find(Listeners& listeners, const std::string& tag_type, const std::string& tag);
};
