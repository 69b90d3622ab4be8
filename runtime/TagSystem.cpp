#include "runtime/TagSystem.h"

#include <algorithm>

TagSystem* TagSystem::instance = nullptr;

void TagSystem::Awake() { instance = this; }
void TagSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void TagSystem::TagAdd(const std::string& tag_type, const std::string& tag) {
  auto& list = tags[tag_type];
  if (std::find(list.begin(), list.end(), tag) != list.end()) return;
  list.push_back(tag);
  OnTagAdd(tag_type, tag);
}

void TagSystem::TagRemove(const std::string& tag_type, const std::string& tag) {
  auto it = tags.find(tag_type);
  if (it == tags.end()) return;
  auto at = std::find(it->second.begin(), it->second.end(), tag);
  if (at == it->second.end()) return;
  it->second.erase(at);
  OnTagRemove(tag_type, tag);
}

bool TagSystem::IsTagExist(const std::string& tag_type, const std::string& tag) const {
  auto it = tags.find(tag_type);
  return it != tags.end() && std::find(it->second.begin(), it->second.end(), tag) != it->second.end();
}

void TagSystem::TagAddRegist(const std::string& tag_type, const std::string& tag, const TagEvent& call_back) {
  Regist(tag_add_callback, tag_type, tag, call_back);
}
void TagSystem::TagAddUnRegist(const std::string& tag_type, const std::string& tag, const TagEvent& call_back) {
  UnRegist(tag_add_callback, tag_type, tag, call_back);
}
void TagSystem::TagRemoveRegist(const std::string& tag_type, const std::string& tag, const TagEvent& call_back) {
  Regist(tag_remove_callback, tag_type, tag, call_back);
}
void TagSystem::TagRemoveUnRegist(const std::string& tag_type, const std::string& tag, const TagEvent& call_back) {
  UnRegist(tag_remove_callback, tag_type, tag, call_back);
}
void TagSystem::OnTagAdd(const std::string& tag_type, const std::string& tag) { Call(tag_add_callback, tag_type, tag); }
void TagSystem::OnTagRemove(const std::string& tag_type, const std::string& tag) {
  Call(tag_remove_callback, tag_type, tag);
}

std::vector<TagEvent>* TagSystem::Find(Listeners& listeners, const std::string& tag_type, const std::string& tag) {
  auto type = listeners.find(tag_type);
  if (type == listeners.end()) return nullptr;
  auto list = type->second.find(tag);
  return list == type->second.end() ? nullptr : &list->second;
}

void TagSystem::Regist(Listeners& listeners, const std::string& tag_type, const std::string& tag,
                       const TagEvent& call_back) {
  auto& list = listeners[tag_type][tag];
  // Appended at the end, behind every pass position, so a pass in progress reaches it.
  if (std::find(list.begin(), list.end(), call_back) == list.end()) list.push_back(call_back);
}

void TagSystem::UnRegist(Listeners& listeners, const std::string& tag_type, const std::string& tag,
                         const TagEvent& call_back) {
  std::vector<TagEvent>* list = Find(listeners, tag_type, tag);
  if (!list) return;
  auto at = std::find(list->begin(), list->end(), call_back);
  if (at == list->end()) return;
  const size_t index = static_cast<size_t>(at - list->begin());
  list->erase(at);
  // A removal before a pass's next position moves that pass back one, so the listener that slides
  // into the freed place is still called and none is skipped.
  for (Walk& w : walks_)
    if (w.listeners == &listeners && w.tag_type == tag_type && w.tag == tag && index < *w.next) --*w.next;
}

void TagSystem::Call(Listeners& listeners, const std::string& tag_type, const std::string& tag) {
  size_t next = 0;
  walks_.push_back(Walk{&listeners, tag_type, tag, &next});
  struct Unwalk {
    std::vector<Walk>& walks;
    ~Unwalk() { walks.pop_back(); }  // passes nest, so the innermost ends first
  } unwalk{walks_};
  // The list is looked up again at every step: listeners may register or remove listeners.
  for (;;) {
    std::vector<TagEvent>* list = Find(listeners, tag_type, tag);
    if (!list || next >= list->size()) break;
    // A copy: the listener may remove itself, which frees the stored callback while it runs.
    const TagEvent call = (*list)[next++];
    if (call) call(tag_type, tag);
  }
}
