/*
 * Keeps the tags and tells listeners about each real change. TagAdd and TagRemove first settle
 * whether the list changes at all, then go through OnTagAdd or OnTagRemove to Call, which walks
 * the listeners of that exact pair. Regist and UnRegist serve both listener maps, and they report
 * each change to walks_ so that a pass already in progress keeps its place.
 */
#include "runtime/TagSystem.h"

#include <algorithm>

TagSystem* TagSystem::instance = nullptr;

void TagSystem::Awake() { instance = this; }
void TagSystem::OnDestroy() {
  // Another component may have taken over instance since this one awoke; its pointer must survive
  // this one's end.
  if (instance == this) instance = nullptr;
}

void TagSystem::TagAdd(const std::string& tag_type, const std::string& tag) {
  auto& list = tags[tag_type];
  if (std::find(list.begin(), list.end(), tag) != list.end()) return;
  list.push_back(tag);
  // Called after the list has changed, so a listener that asks IsTagExist already finds the tag.
  OnTagAdd(tag_type, tag);
}

void TagSystem::TagRemove(const std::string& tag_type, const std::string& tag) {
  auto it = tags.find(tag_type);
  if (it == tags.end()) return;
  auto at = std::find(it->second.begin(), it->second.end(), tag);
  if (at == it->second.end()) return;
  // One erase is enough because TagAdd admits no duplicates. The type's entry stays, even with an
  // empty list.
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

// Looks up without creating entries; null means that no listener was ever registered for the pair,
// while an emptied list is still returned.
std::vector<TagEvent>* TagSystem::Find(Listeners& listeners, const std::string& tag_type, const std::string& tag) {
  auto type = listeners.find(tag_type);
  if (type == listeners.end()) return nullptr;
  auto list = type->second.find(tag);
  return list == type->second.end() ? nullptr : &list->second;
}

void TagSystem::Regist(Listeners& listeners, const std::string& tag_type, const std::string& tag,
                       const TagEvent& call_back) {
  // Creates the list on first use. A std::map never moves its elements, so the address given to
  // walks_ stays valid as other pairs are added.
  auto& list = listeners[tag_type][tag];
  // Appended at the end, behind every pass position, so a pass in progress reaches it.
  if (std::find(list.begin(), list.end(), call_back) != list.end()) return;
  list.push_back(call_back);
  walks_.Inserted(&list, list.size() - 1);
}

void TagSystem::UnRegist(Listeners& listeners, const std::string& tag_type, const std::string& tag,
                         const TagEvent& call_back) {
  std::vector<TagEvent>* list = Find(listeners, tag_type, tag);
  if (!list) return;
  auto at = std::find(list->begin(), list->end(), call_back);
  if (at == list->end()) return;
  // Taken before the erase, which invalidates the iterator.
  const size_t index = static_cast<size_t>(at - list->begin());
  list->erase(at);
  walks_.Removed(list, index);
}

void TagSystem::Call(Listeners& listeners, const std::string& tag_type, const std::string& tag) {
  std::vector<TagEvent>* list = Find(listeners, tag_type, tag);
  if (!list) return;
  // Over the live list (lists are never dropped): listeners may register or remove listeners.
  ListWalks::Walk walk(walks_, *list, false);
  while (const TagEvent* listener = walk.Next()) {
    // A copy: the listener may remove itself, which frees the stored callback while it runs.
    const TagEvent call = *listener;
    // An empty callback can be registered, and is passed over here.
    if (call) call(tag_type, tag);
  }
}
