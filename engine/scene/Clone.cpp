/*
 * Copies an object tree in two passes. CopyTree first builds all the objects and components; Clone
 * then copies each component's fields by writing them to JSON and reading them into its
 * counterpart. References inside the tree travel as child index paths and land on the copies,
 * while those pointing outside keep their object id. The second pass needs the whole copy to
 * exist, since a field may refer to an object that comes later in the tree.
 */
#include "engine/scene/Clone.h"

#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonWriter.h"

namespace engine {
namespace {

// Where an object of the original tree stands: its path of child indices from the original root.
using TreePath = std::vector<int>;

/// Writes fields, with references as tree paths when they point into the original tree.
class CloneWriter final : public JsonWriter {
 public:
  explicit CloneWriter(const GameObject& root) : root_(root) {}
  // Index -1 marks a reference to the object itself rather than to one of its components.
  void Reference(Handle<GameObject>& v) override { WriteTarget(v.Get(), -1); }
  void Reference(Handle<Component>& v, bool (*)(Component*)) override {
    Component* c = v.Get();
    if (!c) return WriteNull();
    const auto& comps = c->game_object()->components();
    int index = 0;
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i].get() == c) index = static_cast<int>(i);
    WriteTarget(c->game_object(), index, c);
  }

 private:
  // Climbs from g towards the root, collecting sibling indices. Reaching the root means the target
  // is in the copied tree; running out of parents means it is outside.
  void WriteTarget(GameObject* g, int component_index, Component* c = nullptr) {
    if (!g) return WriteNull();
    TreePath path;
    for (const GameObject* at = g; at; at = at->ParentObject()) {
      if (at == &root_) {
        std::string json = "{\"tree\":[";
        // The path was collected from the bottom up, so it is written backwards. For child 0 of
        // the root's child 2, path holds 0, 2 and the JSON gets [2,0]. The root itself gives an
        // empty list.
        for (size_t i = path.size(); i-- > 0;) json += std::to_string(path[i]) + (i ? "," : "");
        json += "],\"component\":" + std::to_string(component_index) + "}";
        return Raw(json);
      }
      path.push_back(at->transform()->GetSiblingIndex());
    }
    // Outside the copied tree: the same object as the original refers to.
    const ObjectId id = c ? c->id() : g->id();
    Raw("{\"slot\":" + std::to_string(id.slot) + ",\"generation\":" + std::to_string(id.generation) + "}");
  }
  const GameObject& root_;
};

/// Reads fields back, mapping tree paths into the copy.
class CloneReader final : public JsonReader {
 public:
  CloneReader(const nlohmann::json& node, GameObject* copy_root) : JsonReader(node, "clone"), root_(copy_root) {}
  void Reference(Handle<GameObject>& v) override {
    Object* o = Resolve(false);
    v = dynamic_cast<GameObject*>(o);
  }
  void Reference(Handle<Component>& v, bool (*)(Component*)) override { v = dynamic_cast<Component*>(Resolve(true)); }

 private:
  // Picks the form by its keys: "slot" is looked up in the registry, otherwise "tree" is walked
  // down from the copy's root. A step or component index that leads nowhere gives null.
  Object* Resolve(bool component) {
    const nlohmann::json& j = current();
    if (j.is_null()) return nullptr;
    if (j.contains("slot"))
      return ObjectRegistry::Resolve({j["slot"].get<uint32_t>(), j["generation"].get<uint32_t>()});
    Transform* t = root_->transform();
    for (const auto& step : j["tree"]) t = t ? t->GetChild(step.get<int>()) : nullptr;
    if (!t) return nullptr;
    if (!component) return t->game_object();
    const int index = j["component"].get<int>();
    const auto& comps = t->game_object()->components();
    return index >= 0 && index < static_cast<int>(comps.size()) ? comps[static_cast<size_t>(index)].get() : nullptr;
  }
  GameObject* root_;
};

// An original and its copy, whose component lists must line up index by index for the field pass.
struct Pair {
  const GameObject* original;
  GameObject* copy;
};

// Creates the copy of one object, then its children depth first. Children and components are added
// in their original order, because the tree paths and component indices written later are resolved
// by position in the copy.
GameObject* CopyTree(World& world, const GameObject& original, Transform* parent, std::vector<Pair>& pairs,
                     GameObject*& made_root) {
  GameObject* copy = world.CreateGameObject(original.name, parent);
  if (!made_root) made_root = copy;  // known before anything can throw, so a failure can undo it
  copy->tag = original.tag;
  copy->SetLayer(original.layer());
  const Transform* t = original.transform();
  copy->transform()->SetLocalPosition(t->local_position());
  copy->transform()->SetLocalRotation(t->local_rotation());
  copy->transform()->SetLocalScale(t->local_scale());
  pairs.push_back({&original, copy});
  // Index 0 is skipped here and in the field pass; the transform's local values are copied by hand
  // above.
  for (size_t i = 1; i < original.components().size(); ++i) {
    const Component& c = *original.components()[i];
    // typeid on a reference gives the component's actual class, so the registry creates that class
    // and not the base.
    const ClassInfo* info = ClassRegistry::FindType(typeid(c));
    if (!info)
      throw std::invalid_argument("cannot clone '" + original.Path() + "': component class '" +
                                  std::string(c.TypeName()) + "' is not registered");
    copy->AttachComponent(info->create());
  }
  for (const Transform* child : t->children()) CopyTree(world, *child->game_object(), copy->transform(), pairs, made_root);
  copy->SetActive(original.active_self());
  return copy;
}
}  // namespace

GameObject* Clone(const GameObject& original, Transform* parent) {
  World& world = *original.world();
  std::vector<Pair> pairs;
  world.BeginCreationBatch();
  GameObject* root = nullptr;
  try {
    CopyTree(world, original, parent, pairs, root);
    for (const Pair& p : pairs) {
      const auto& from = p.original->components();
      const auto& to = p.copy->components();
      for (size_t i = 1; i < from.size(); ++i) {
        CloneWriter writer(original);
        writer.BeginRecord();
        from[i]->Reflect(writer);
        writer.EndRecord();
        const nlohmann::json fields = nlohmann::json::parse(writer.text());
        // Paths are resolved from the copy's root even when the fields belong to an object deeper
        // in the tree.
        CloneReader reader(fields, root);
        reader.BeginRecord();
        to[i]->Reflect(reader);
        reader.EndRecord();
      }
    }
  } catch (...) {
    // Removes the partly built copy before passing the error on. root is still null if creating
    // the first object threw. The batch is closed on this path too, so that Begin and End stay
    // paired.
    if (root) world.DestroyImmediate(root);
    world.EndCreationBatch();
    throw;
  }
  world.EndCreationBatch();
  return root;
}

}  // namespace engine
