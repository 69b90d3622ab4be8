/*
 * Reads catalogue files into one list of items and turns items into live objects. The path is
 * ReadBundleInfo, ReadBundleData, a lookup, then loading: LoadBundleItemAny instantiates the
 * item's template, and the BundleItemInfo on its root creates the behaviour from item_class and
 * links the two. Text and scenes are loaded by key without the catalogue.
 */
#include "runtime/BundleInfoSystem.h"

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

BundleInfoSystem* BundleInfoSystem::instance = nullptr;

void BundleInfoItem::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, type);
  DOCKRUN_FIELD(v, data);
  DOCKRUN_FIELD(v, tags);
}

void BundleData::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, name);
  DOCKRUN_FIELD(v, path);
  DOCKRUN_FIELD(v, aot);
  DOCKRUN_FIELD(v, dll);
  DOCKRUN_FIELD(v, datas);
}

void Points::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, point_name);
  DOCKRUN_FIELD(v, point);
}

void Values::Reflect(engine::FieldVisitor& v) {
  DOCKRUN_FIELD(v, value_name);
  DOCKRUN_FIELD(v, value);
}

engine::Transform* BundleItemInfo::GetPoint(const std::string& point_name) const {
  // The first name match decides and its handle may be empty, so null means either no such point
  // or a point that is gone.
  for (const Points& p : points)
    if (p.point_name == point_name) return p.point.Get();
  return nullptr;
}

engine::Transform* BundleItemInfo::SetPoint(const std::string& point_name, engine::Transform* point) {
  for (Points& p : points)
    if (p.point_name == point_name) {
      p.point = point;
      return point;
    }
  return nullptr;
}

float BundleItemInfo::GetValue(const std::string& value_name) const {
  // A result of 0 can be a stored 0 as well as a missing name.
  for (const Values& v : values)
    if (v.value_name == value_name) return v.value;
  return 0.0f;
}

void BundleItemInfo::OnLoaded() {
  // Without a class name nothing is created and bundle_item stays as it was; a class that is not
  // found ends the same way, after a log line.
  if (item_class.empty()) return;
  const engine::ClassInfo* info = engine::ClassRegistry::Find(item_class, false, false);
  if (!info) {
    engine::Log::Info("BundleItemInfo : " + name() + "  " + item_class + " not found !");
    return;
  }
  game_object()->AttachComponent(info->create());
  // The first BundleItem of the object: one the template already carries wins over the new one.
  BundleItem* item = game_object()->GetComponent<BundleItem>();
  if (!item) {
    engine::Log::Info("BundleItem : " + name() + " not found !");
    return;
  }
  // Both links are made before the item's OnLoaded, so that it can read its points and values
  // through item_info.
  bundle_item = item;
  item->item_info = this;
  item->OnLoaded();
}

engine::ParentFieldsReflected BundleItemInfo::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, item_class);
  DOCKRUN_FIELD(v, bundle_item);
  DOCKRUN_FIELD(v, points);
  DOCKRUN_FIELD(v, values);
  return parents;
}

void BundleInfoSystem::Awake() { instance = this; }
void BundleInfoSystem::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void BundleInfoSystem::ReadBundleInfo(const std::string& info_path) {
  engine::TextAsset* text = LoadKeyedText(info_path);
  if (!text) return;
  auto data = std::make_shared<BundleData>(engine::ParseJson<BundleData>(text->text, text->key));
  ReadBundleData(data);
}

void BundleInfoSystem::ReadBundleData(const std::shared_ptr<BundleData>& bundle_data) {
  // The check precedes the loop, so a refused file adds no items.
  if (!bundle_data->datas) throw std::runtime_error("catalogue '" + bundle_data->name + "' has null \"datas\"");
  for (const auto& item : *bundle_data->datas) {
    // Null entries must stay out of bundle_items: the lookups dereference an item without a test.
    if (!item) continue;
    // The item is changed in place: path "ui" and data "menu" give "ui/menu", and passing the same
    // BundleData again would put the path in front twice.
    item->data = bundle_data->path + "/" + item->data;
    bundle_items.emplace_back(item, bundle_data);
  }
}

std::shared_ptr<BundleInfoItem> BundleInfoSystem::GetBundleInfoItem(const std::string& item_name,
                                                                    const std::string& item_type) const {
  // With two items of equal name and type, the one added first wins.
  for (const auto& [item, file] : bundle_items)
    if (item->name == item_name && item->type == item_type) return item;
  return nullptr;
}

std::vector<std::shared_ptr<BundleInfoItem>> BundleInfoSystem::GetBundleInfoItemsByType(const std::string& item_type) const {
  std::vector<std::shared_ptr<BundleInfoItem>> out;
  for (const auto& [item, file] : bundle_items)
    if (item->type == item_type) out.push_back(item);
  return out;
}

std::vector<std::shared_ptr<BundleInfoItem>> BundleInfoSystem::GetBundleInfoItemsByTag(const std::string& item_tag) const {
  std::vector<std::shared_ptr<BundleInfoItem>> out;
  for (const auto& [item, file] : bundle_items) {
    // Raised on reaching an item with null tags, even if earlier items matched; an empty tag list
    // is merely no match.
    if (!item->tags) throw std::runtime_error("catalogue item '" + item->name + "' has null \"tags\"");
    if (std::find(item->tags->begin(), item->tags->end(), item_tag) != item->tags->end()) out.push_back(item);
  }
  return out;
}

std::vector<std::shared_ptr<BundleInfoItem>> BundleInfoSystem::GetBundleInfoItemsByName(const std::string& item_name) const {
  std::vector<std::shared_ptr<BundleInfoItem>> out;
  for (const auto& [item, file] : bundle_items)
    if (item->name == item_name) out.push_back(item);
  return out;
}

void BundleInfoSystem::LoadItemAOT(const std::shared_ptr<BundleInfoItem>& item) {
  if (item == last_load_item) return;
  // Compares pointers, not contents: a copy of a catalogue item is not recognised and leaves
  // last_load_item unchanged.
  for (const auto& entry : bundle_items)
    if (entry.first == item) {
      last_load_item = item;
      return;
    }
}

namespace {
engine::AssetStore& Store() {
  engine::AssetStore* store = engine::AssetStore::Current();
  if (!store) throw std::logic_error("no asset store");
  return *store;
}
}  // namespace

engine::GameObject* BundleInfoSystem::LoadKeyedTemplate(const std::string& key, const std::string& object_name,
                                                        engine::Transform* parent) {
  engine::GameObject* made = engine::Instantiate(*Store().Load<engine::TemplateAsset>(key), parent);
  made->name = object_name;
  return made;
}

engine::GameObject* BundleInfoSystem::LoadItemTemplate(const BundleInfoItem& item, engine::Transform* item_root) {
  if (!Store().Exists(item.data)) {
    std::string file = "?";
    // The item is matched by address to find its file; one that is not in the catalogue is
    // reported under "?".
    for (const auto& [listed, from] : bundle_items)
      if (listed.get() == &item && from) file = from->name;
    throw std::runtime_error("catalogue '" + file + "': item '" + item.name + "' (" + item.type + "): key 'data': no file '" +
                             item.data + "'");
  }
  return LoadKeyedTemplate(item.data, item.name, item_root);
}

engine::TextAsset* BundleInfoSystem::LoadKeyedText(const std::string& key) {
  return Store().TryLoad<engine::TextAsset>(key);
}

// The key and the callback are taken by value because the routine goes on after its caller has
// returned.
engine::Routine BundleInfoSystem::LoadKeyedScene(std::string key, std::function<void()> on_load_finish) {
  engine::SceneManager* scenes = engine::SceneManager::Current();
  if (!scenes) throw std::logic_error("no scene manager to load '" + key + "'");
  auto op = scenes->LoadSceneAsync(key);
  const engine::SceneManager::Operation* pending = op.get();  // plain: see docs/engine-core.md
  co_await engine::WaitUntil([pending] { return pending->done; });
  // A finished operation without a scene leaves the active scene alone, and the callback still
  // runs.
  if (op->scene) engine::World::Current()->SetActiveScene(op->scene);
  if (on_load_finish) on_load_finish();
}

BundleItem* BundleInfoSystem::LoadBundleItemAny(const std::shared_ptr<BundleInfoItem>& item_data,
                                                engine::Transform* item_root) {
  // Recorded before loading starts, so a catalogue item whose load fails still becomes
  // last_load_item.
  LoadItemAOT(item_data);
  engine::GameObject* made = LoadItemTemplate(*item_data, item_root);
  BundleItemInfo* info = made->GetComponent<BundleItemInfo>();
  if (!info) throw std::runtime_error("template '" + item_data->data + "' has no BundleItemInfo on its root");
  info->OnLoaded();
  // Null when no behaviour was linked; LoadBundleItem then appends an empty handle to its list.
  return info->bundle_item.Get();
}
