#pragma once
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/scene/Clone.h"
#include "engine/core/Routine.h"

namespace engine {
class TextAsset;
}

class BundleItemInfo;

/// One catalogue entry: an item's name, type, tags and asset key.
struct BundleInfoItem {
  std::string name;
  std::string type;
  std::string data;  // after reading, the full key: the file's "path" + "/" + the item's "data"
  std::optional<std::vector<std::string>> tags = std::vector<std::string>{};
  void Reflect(engine::FieldVisitor& v);
};

/// One catalogue file.
struct BundleData {
  std::string name;
  std::string path;
  std::vector<std::string> aot;
  std::vector<std::string> dll;
  std::optional<std::vector<std::shared_ptr<BundleInfoItem>>> datas = std::vector<std::shared_ptr<BundleInfoItem>>{};
  void Reflect(engine::FieldVisitor& v);
};

/// The behaviour of a loadable item (base of modules, UI items and stages).
class BundleItem : public engine::Component {
 public:
  /// The info component that created it; set before OnLoaded is called.
  engine::Handle<BundleItemInfo> item_info;
  /// Called once after loading.
  virtual void OnLoaded() {}
};

/// A named place inside a template.
struct Points {
  std::string point_name;
  engine::Handle<engine::Transform> point;
  void Reflect(engine::FieldVisitor& v);
};

/// A named number.
struct Values {
  std::string value_name;
  float value = 0;
  void Reflect(engine::FieldVisitor& v);
};

/// The info component on the root of every loadable template: creates the item's behaviour from a
/// class name and hands it its settings.
class BundleItemInfo : public engine::Component {
 public:
  std::string item_class;
  engine::Handle<BundleItem> bundle_item;
  std::vector<Points> points;
  std::vector<Values> values;

  /// The point of the first entry with that name (exact), or null.
  engine::Transform* GetPoint(const std::string& point_name) const;
  /// Sets the first entry with that name and returns point; null (and no change) when there is none.
  engine::Transform* SetPoint(const std::string& point_name, engine::Transform* point);
  /// The value of the first entry with that name, 0 if there is none.
  float GetValue(const std::string& value_name) const;
  /// Creates and links the item's BundleItem from item_class.
  virtual void OnLoaded();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};

/// The asset catalogue: items read from catalogue files, looked up by name and type, type, tag or
/// name, in the order they were added; and the loading of items, templates, assets and scenes by key.
class BundleInfoSystem : public engine::Component {
 public:
  static BundleInfoSystem* instance;

  /// The catalogue in insertion order, each item with the file it came from.
  std::vector<std::pair<std::shared_ptr<BundleInfoItem>, std::shared_ptr<BundleData>>> bundle_items;
  std::shared_ptr<BundleInfoItem> last_load_item;

  /// Reads one catalogue file by asset key; a key naming nothing adds nothing; bad JSON raises.
  void ReadBundleInfo(const std::string& info_path);
  /// Adds the items of a parsed file, joining each item's key onto the file's path.
  void ReadBundleData(const std::shared_ptr<BundleData>& bundle_data);
  /// The first item with that name and type, or null.
  std::shared_ptr<BundleInfoItem> GetBundleInfoItem(const std::string& item_name, const std::string& item_type) const;
  std::vector<std::shared_ptr<BundleInfoItem>> GetBundleInfoItemsByType(const std::string& item_type) const;
  /// Items whose tags contain the tag (whole tags only); raises for an item whose tags are null.
  std::vector<std::shared_ptr<BundleInfoItem>> GetBundleInfoItemsByTag(const std::string& item_tag) const;
  std::vector<std::shared_ptr<BundleInfoItem>> GetBundleInfoItemsByName(const std::string& item_name) const;
  /// Remembers the item as the last loaded one when it is in the catalogue.
  void LoadItemAOT(const std::shared_ptr<BundleInfoItem>& item);

  /// Instantiates the template under key as a child of parent (a root if null), named object_name.
  static engine::GameObject* LoadKeyedTemplate(const std::string& key, const std::string& object_name,
                                               engine::Transform* parent);
  /// The text asset under key, or null.
  static engine::TextAsset* LoadKeyedText(const std::string& key);
  /// LoadKeyedTemplate of a catalogue item's key, named after the item; an item whose key names no
  /// file is refused naming the catalogue file, the item and its "data" key.
  engine::GameObject* LoadItemTemplate(const BundleInfoItem& item, engine::Transform* item_root);
  /// Loads a scene by key additively over frames, makes it the active scene, then calls on_load_finish.
  static engine::Routine LoadKeyedScene(std::string key, std::function<void()> on_load_finish);

  /// Loads one catalogue item as an item of class T and appends it (or null) to item_list.
  template <class T>
  void LoadBundleItem(const std::shared_ptr<BundleInfoItem>& item_data, std::vector<engine::Handle<T>>& item_list,
                      engine::Transform* item_root) {
    BundleItem* item = LoadBundleItemAny(item_data, item_root);
    T* typed = dynamic_cast<T*>(item);
    if (item && !typed)
      throw std::runtime_error("item '" + item_data->name + "' is a " + std::string(item->TypeName()) +
                               ", not of the class asked for");
    item_list.emplace_back(typed);
  }

  /// A free (inactive) item of the pool from from_index on, or a new copy of template under the
  /// template's parent, appended to the pool.
  template <class T>
  static T* GetAnItemFromList(T* template_item, std::vector<engine::Handle<T>>& item_list, size_t from_index) {
    for (size_t i = from_index; i < item_list.size(); ++i)
      if (T* t = item_list[i].Get(); t && !t->game_object()->active_in_hierarchy()) return t;
    engine::GameObject* copy = engine::Clone(*template_item->game_object(), template_item->transform()->parent());
    T* made = copy->GetComponent<T>();
    item_list.emplace_back(made);
    return made;
  }

  /// Pooled loading by item name: the dictionary maps a name to a pool whose first element is its template.
  template <class T>
  T* LoadAnItemFromDictionary(const std::string& item_name, const std::string& type_name,
                              std::map<std::string, std::vector<engine::Handle<T>>>& item_dictionary,
                              engine::Transform* item_root) {
    auto it = item_dictionary.find(item_name);
    if (it == item_dictionary.end()) {
      auto item = GetBundleInfoItem(item_name, type_name);
      if (!item) return nullptr;
      engine::GameObject* made = LoadItemTemplate(*item, item_root);
      BundleItemInfo* info = made->GetComponent<BundleItemInfo>();
      if (!info) throw std::runtime_error("template '" + item->data + "' has no BundleItemInfo on its root");
      info->OnLoaded();
      it = item_dictionary.emplace(item_name, std::vector<engine::Handle<T>>{dynamic_cast<T*>(info->bundle_item.Get())})
               .first;
      made->SetActive(false);
    }
    T* template_item = it->second.front().Get();
    if (!template_item) return nullptr;
    return GetAnItemFromList(template_item, it->second, 1);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  BundleItem* LoadBundleItemAny(const std::shared_ptr<BundleInfoItem>& item_data, engine::Transform* item_root);
};
