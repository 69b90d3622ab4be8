#include "runtime/MsgSystem.h"

#include <algorithm>

MsgSystem* MsgSystem::instance = nullptr;

void MsgSystem::Awake() { instance = this; }
void MsgSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MsgSystem::ShiftWalks(const std::string& msg_name, size_t index, bool inserted) {
  auto it = walks_.find(msg_name);
  if (it == walks_.end()) return;
  for (size_t* position : it->second) {
    if (index > *position) continue;
    // A removal at or before the current position moves the walk back so no receiver is skipped;
    // an insertion there moves it on so the current receiver is not called twice.
    if (inserted)
      ++*position;
    else
      --*position;  // wraps below zero at position 0; the walk's ++ brings it back to 0
  }
}

void MsgSystem::RegistMsgAction(const std::string& msg_name, MsgAction msg_action, const std::string& reciever_name,
                                int32_t reciever_priority) {
  auto& list = msg_recievers[msg_name];
  // Sorted by priority, highest first; equal priorities keep registration order.
  auto at = std::find_if(list.begin(), list.end(),
                         [&](const MsgReciever& r) { return r.reciever_priority < reciever_priority; });
  const size_t index = static_cast<size_t>(at - list.begin());
  list.insert(at, MsgReciever{reciever_name, reciever_priority, msg_action});
  ShiftWalks(msg_name, index, true);
  OnRecieverRegist(msg_name, msg_action);
}

void MsgSystem::RemoveMsgAction(const std::string& msg_name, const MsgAction& msg_action) {
  auto it = msg_recievers.find(msg_name);
  if (it == msg_recievers.end()) return;
  auto& list = it->second;
  for (size_t i = list.size(); i-- > 0;)
    if (list[i].reciever_callback == msg_action) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      ShiftWalks(msg_name, i, false);
    }
}

void MsgSystem::RemoveMsgAction(const std::string& msg_name, const std::string& reciever_name) {
  auto it = msg_recievers.find(msg_name);
  if (it == msg_recievers.end()) return;
  auto& list = it->second;
  for (size_t i = list.size(); i-- > 0;)
    if (list[i].reciever_name == reciever_name) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      ShiftWalks(msg_name, i, false);
    }
}

void MsgSystem::SendMsg(const std::string& msg_name, const ContentArray& msg_content) {
  auto it = msg_recievers.find(msg_name);
  if (it == msg_recievers.end()) return;
  size_t position = 0;
  auto& walks = walks_[msg_name];
  walks.push_back(&position);
  struct Unwalk {
    std::vector<size_t*>& walks;
    ~Unwalk() { walks.pop_back(); }
  } unwalk{walks};
  // The list is looked up again at every step: receivers may register, remove, or clear all.
  for (;; ++position) {
    auto live = msg_recievers.find(msg_name);
    if (live == msg_recievers.end() || position >= live->second.size()) break;
    // A copy: the receiver may remove itself, which frees the stored callback while it runs.
    const MsgAction action = live->second[position].reciever_callback;
    if (action) action(msg_content);
  }
}

void MsgSystem::SendBulletinMsg(const std::string& msg_name, const ContentArray& msg_content) {
  bulletin_msgs.push_back(BulletinMsg{msg_name, msg_content});
  SendMsg(msg_name, msg_content);
}

void MsgSystem::ClearAllMsg() { msg_recievers.clear(); }

void MsgSystem::ClearBulletinMsg(const std::string& msg_name) {
  for (size_t i = bulletin_msgs.size(); i-- > 0;)
    if (bulletin_msgs[i].msg_name == msg_name) bulletin_msgs.erase(bulletin_msgs.begin() + static_cast<std::ptrdiff_t>(i));
}

void MsgSystem::ClearBulletinMsg() { bulletin_msgs.clear(); }

void MsgSystem::OnRecieverRegist(const std::string& msg_name, const MsgAction& msg_action) {
  if (!msg_action) return;
  // Only the bulletins that existed when the replay began: one that re-sends its own bulletin while
  // being replayed would otherwise be replayed again and again.
  const std::vector<BulletinMsg> stored = bulletin_msgs;
  for (const BulletinMsg& b : stored)
    if (b.msg_name == msg_name) msg_action(b.msg_content);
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
