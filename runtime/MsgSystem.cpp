#include "runtime/MsgSystem.h"

#include <algorithm>

MsgSystem* MsgSystem::instance = nullptr;

void MsgSystem::Awake() { instance = this; }
void MsgSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MsgSystem::Erase(std::vector<MsgReciever>& list, size_t index) {
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  walks_.Removed(&list, index);
}

void MsgSystem::RegistMsgAction(const std::string& msg_name, MsgAction msg_action, const std::string& reciever_name,
                                int32_t reciever_priority) {
  auto& list = msg_recievers[msg_name];
  // Sorted by priority, highest first; equal priorities keep registration order.
  auto at = std::find_if(list.begin(), list.end(),
                         [&](const MsgReciever& r) { return r.reciever_priority < reciever_priority; });
  const size_t index = static_cast<size_t>(at - list.begin());
  list.insert(at, MsgReciever{reciever_name, reciever_priority, msg_action});
  walks_.Inserted(&list, index);
  OnRecieverRegist(msg_name, msg_action);
}

void MsgSystem::RemoveMsgAction(const std::string& msg_name, const MsgAction& msg_action) {
  auto it = msg_recievers.find(msg_name);
  if (it == msg_recievers.end()) return;
  auto& list = it->second;
  for (size_t i = list.size(); i-- > 0;)
    if (list[i].reciever_callback == msg_action) Erase(list, i);
}

void MsgSystem::RemoveMsgAction(const std::string& msg_name, const std::string& reciever_name) {
  auto it = msg_recievers.find(msg_name);
  if (it == msg_recievers.end()) return;
  auto& list = it->second;
  for (size_t i = list.size(); i-- > 0;)
    if (list[i].reciever_name == reciever_name) Erase(list, i);
}

void MsgSystem::SendMsg(const std::string& msg_name, const ContentArray& msg_content) {
  auto it = msg_recievers.find(msg_name);
  if (it == msg_recievers.end()) return;
  // Over the live list: receivers may register, remove (themselves too) or clear all while called.
  ListWalks::Walk walk(walks_, it->second, false);
  while (const MsgReciever* reciever = walk.Next()) {
    // A copy: the receiver may remove itself, which frees the stored callback while it runs.
    const MsgAction action = reciever->reciever_callback;
    if (action) action(msg_content);
  }
}

void MsgSystem::SendBulletinMsg(const std::string& msg_name, const ContentArray& msg_content) {
  bulletin_msgs.push_back(BulletinMsg{msg_name, msg_content});
  walks_.Inserted(&bulletin_msgs, bulletin_msgs.size() - 1);
  SendMsg(msg_name, msg_content);
}

void MsgSystem::ClearAllMsg() {
  for (auto& [name, list] : msg_recievers) walks_.Dropped(&list);
  msg_recievers.clear();
}

void MsgSystem::ClearBulletinMsg(const std::string& msg_name) {
  for (size_t i = bulletin_msgs.size(); i-- > 0;)
    if (bulletin_msgs[i].msg_name == msg_name) {
      bulletin_msgs.erase(bulletin_msgs.begin() + static_cast<std::ptrdiff_t>(i));
      walks_.Removed(&bulletin_msgs, i);
    }
}

void MsgSystem::ClearBulletinMsg() {
  for (size_t i = bulletin_msgs.size(); i-- > 0;) walks_.Removed(&bulletin_msgs, i);
  bulletin_msgs.clear();
}

void MsgSystem::OnRecieverRegist(const std::string& msg_name, const MsgAction& msg_action) {
  if (!msg_action) return;
  // Bounded to the bulletins stored when the replay began: one that re-sends its own bulletin while
  // being replayed has had it sent already, and would otherwise be replayed again and again.
  ListWalks::Walk walk(walks_, bulletin_msgs, true);
  while (const BulletinMsg* bulletin = walk.Next())
    if (bulletin->msg_name == msg_name) {
      const ContentArray content = bulletin->msg_content;  // the entry may be cleared during the call
      msg_action(content);
    }
}

void MsgSender::SendMsg(const std::string& msg_name) { MsgSystem::instance->SendMsg(msg_name, EmptyContent()); }

void MsgSender::SendMsg(const std::string& msg_name, const std::string& msg) {
  MsgSystem::instance->SendMsg(msg_name, Content({msg}));
}

engine::ParentFieldsReflected MsgSender::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  v.Method("SendMsg", [this](const engine::MethodArg& a) {
    const auto* name = std::get_if<std::string>(&a);
    SendMsg(name ? *name : std::string());
  });
  return parents;
}
