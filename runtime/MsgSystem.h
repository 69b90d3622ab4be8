#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "runtime/Callback.h"
#include "runtime/ListWalks.h"
#include "runtime/Variant.h"

/// What a message receiver is: a callback taking the content array (which may be null).
using MsgAction = Callback<void(const ContentArray&)>;

/// One registration for a message.
struct MsgReciever {
  std::string reciever_name;
  int32_t reciever_priority = 0;
  MsgAction reciever_callback;
};

/// A message remembered so that later receivers get it at registration.
struct BulletinMsg {
  std::string msg_name;
  ContentArray msg_content;  // the very array that was sent
};

/// Framework message names.
struct MsgString {
  static constexpr const char* build_all_config_finish = "build_all_config_finish";
  static constexpr const char* loader_loading_progress = "loader_loading_progress";
  static constexpr const char* load_modules_finish = "load_modules_finish";
  // The boot loader's bulletins, each with [game time in seconds].
  static constexpr const char* on_download_finish = "on_download_finish";
  static constexpr const char* on_load_intem_info_start = "on_load_intem_info_start";
  static constexpr const char* on_load_intem_info_finish = "on_load_intem_info_finish";
};

/// The message bus: named messages with content arrays, sent synchronously to every receiver in
/// order of priority (higher first), then registration; bulletins are also replayed to receivers that
/// register later. A receiver's error travels to the sender.
class MsgSystem : public engine::Component {
 public:
  static MsgSystem* instance;

  std::map<std::string, std::vector<MsgReciever>> msg_recievers;
  std::vector<BulletinMsg> bulletin_msgs;

  /// Adds a receiver, keeps the message's receivers sorted, then replays stored bulletins of that name to it.
  void RegistMsgAction(const std::string& msg_name, MsgAction msg_action, const std::string& reciever_name = "",
                       int32_t reciever_priority = 0);
  /// Removes every receiver of the message whose callback equals msg_action.
  void RemoveMsgAction(const std::string& msg_name, const MsgAction& msg_action);
  /// Removes every receiver of the message registered under reciever_name.
  void RemoveMsgAction(const std::string& msg_name, const std::string& reciever_name);
  /// Calls the message's receivers in order with the content (the same array for all).
  void SendMsg(const std::string& msg_name, const ContentArray& msg_content);
  /// Stores the message as a bulletin, then sends it.
  void SendBulletinMsg(const std::string& msg_name, const ContentArray& msg_content);
  /// Forgets every receiver (bulletins stay).
  void ClearAllMsg();
  /// Forgets the stored bulletins of that name, or all of them.
  void ClearBulletinMsg(const std::string& msg_name);
  void ClearBulletinMsg();
  /// Replays the stored bulletins of that name to one callback: those stored when the replay began and
  /// not cleared before their turn.
  void OnRecieverRegist(const std::string& msg_name, const MsgAction& msg_action);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The sends and replays in progress, kept right as receivers and bulletins come and go.
  ListWalks walks_;
  void Erase(std::vector<MsgReciever>& list, size_t index);
};

/// Sends a message from data-bound callbacks (a button's click), without code.
class MsgSender : public engine::Component {
 public:
  /// Sends msg_name with a new empty array.
  void SendMsg(const std::string& msg_name);
  /// Sends msg_name with a new array holding msg.
  void SendMsg(const std::string& msg_name, const std::string& msg);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
