/*
 * Builds live objects from the JSON of templates and scenes in two passes. Builder::Build walks
 * the tree, creates objects, attaches components with their fields still unread and queues them in
 * pending_; FillFields then reads the fields through TemplateReader. BuildGuarded wraps both
 * passes in one creation batch and destroys what was made if either throws. Instantiate and
 * BuildScene both go through it and differ in where roots go and where reference paths start. A
 * nested template is built by the same Builder, so the limits and the cleanup cover the whole
 * copy.
 */
#include "engine/scene/Template.h"

#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/json/JsonReader.h"

namespace engine {
namespace {
using nlohmann::json;
// Counts steps from template into template; children pass their depth on unchanged. The outermost
// file is at depth 0, so a file at depth 16 may not place another.
constexpr int kMaxNesting = 16;
// Objects one copy may make: the largest shipped copy (the game's UI module) makes 247, a level's
// scene under 300. Nesting alone does not bound a copy: nine files that each place the next ten
// times make 10^8 objects.
constexpr size_t kMaxObjects = 50000;

/// Reads a component's fields; references are paths from the root of the template they appear in.
class TemplateReader final : public JsonReader {
 public:
  TemplateReader(const json& node, std::string file, std::string base, GameObject* scope, Scene* scene)
      : JsonReader(node, std::move(file), std::move(base)), scope_(scope), scene_(scene) {}

  void Reference(Handle<GameObject>& v) override { v = Resolve(); }

  // Picks the first component on the object that the field's class test accepts; a "component"
  // name narrows the choice and must equal TypeName. A null reference leaves the field empty,
  // while an object without a fitting component is an error. For {"ref": "door", "component":
  // "Hinge"} a component on door must both be named Hinge and suit the field.
  void Reference(Handle<Component>& v, bool (*accepts)(Component*)) override {
    GameObject* g = Resolve();
    v = nullptr;
    if (!g) return;
    const json& j = current();
    std::string want;
    if (j.contains("component")) {
      const json& named = j["component"];
      if (!named.is_string()) Fail("a reference's \"component\" must be a class name");
      want = named.get<std::string>();
    }
    for (const auto& c : g->components())
      if ((want.empty() || c->TypeName() == want) && accepts(c.get())) {
        v = c.get();
        return;
      }
    Fail("no " + (want.empty() ? std::string("component of the field's class") : "component '" + want + "'") +
         " on '" + g->Path() + "'");
  }

 private:
  GameObject* Resolve() {
    const json& j = current();
    if (j.is_null()) return nullptr;
    // The contains test must come before the read: indexing a const json object by an absent key
    // is undefined behaviour.
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
      Fail("a reference is {\"ref\": \"path/from/the/template/root\"}");
    const std::string path = j["ref"].get<std::string>();
    if (scene_) return ResolveInScene(path);
    if (path.empty() || path == ".") return scope_;
    Transform* t = scope_->transform()->Find(path);
    if (!t) Fail("no object at path '" + path + "' under '" + scope_->name + "'");
    return t->game_object();
  }
  // In a scene file, paths start at the scene: the first name is a root object.
  GameObject* ResolveInScene(const std::string& path) {
    // For "ui/panel/title" slash is 2, the root name is "ui" and Find gets "panel/title". Root
    // names may repeat: if the rest is not found under one "ui", the search goes on to the next.
    // Without a slash the whole path is the root name and the first match is returned.
    const size_t slash = path.find('/');
    const std::string root_name = path.substr(0, slash);
    for (GameObject* root : scene_->roots()) {
      if (root->name != root_name) continue;
      if (slash == std::string::npos) return root;
      if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->game_object();
    }
    Fail("no object at path '" + path + "' in scene '" + scene_->name + "'");
  }
  GameObject* scope_;
  Scene* scene_;
};

// A component whose fields wait for the second pass. node points into the asset's parsed tree, so
// that tree must stay alive and unchanged until FillFields has run.
struct PendingFields {
  Handle<Component> component;
  const json* node;
  std::string file;
  std::string path;
  Handle<GameObject> scope;
  bool scene_level;  // written directly in a scene file (not inside a nested template)
  bool check_keys;   // the first copy of its file in this run: unknown keys are reported
};

// Name, placement and state: of the object itself, or the overrides of a nested template.
struct Placement {
  // Unset means the file said nothing, and ApplyPlacement then leaves the property as it is; this
  // is how a nested template's own values survive where the placing node has no override.
  std::optional<std::string> name;
  std::optional<Vector3> position, rotation, scale;
  std::optional<bool> active;
  std::optional<int32_t> layer;
  std::optional<std::string> tag;
  void Reflect(FieldVisitor& v) {
    DOCKRUN_FIELD(v, name);
    DOCKRUN_FIELD(v, position);
    DOCKRUN_FIELD(v, rotation);
    DOCKRUN_FIELD(v, scale);
    DOCKRUN_FIELD(v, active);
    DOCKRUN_FIELD(v, layer);
    DOCKRUN_FIELD(v, tag);
  }
};

// One Builder serves one copy, nested templates included: object_count_, pending_ and made_ gather
// over the whole of it. Build must be complete before FillFields runs; after a throw from either,
// DestroyMade undoes the work.
class Builder {
 public:
  Builder(World& world, std::string root_file, Scene* scene) : world_(world), scene_(scene), root_file_(std::move(root_file)) {}

  // Returns the object made for node. file and path say where node was written, for error
  // messages. scope is the object its references start from; it is null for the root of a template
  // or of a scene entry, which then becomes the scope for everything below it in that file.
  GameObject* Build(const json& node, Transform* parent, const std::string& file, const std::string& path,
                    GameObject* scope, int depth, bool check_keys) {
    if (!node.is_object()) Fail(file, path, "expected an object");
    const Placement placement = ReadPlacement(node, file, path, check_keys);
    GameObject* g;
    if (node.contains("template")) {
      if (!node["template"].is_string()) Fail(file, path + ".template", "expected an asset key");
      if (depth >= kMaxNesting) Fail(file, path, "templates nest deeper than " + std::to_string(kMaxNesting) + " (a cycle?)");
      AssetStore* store = world_.services().Find<AssetStore>();
      if (!store) throw std::logic_error("no asset store for nested template in '" + file + "'");
      const TemplateAsset* nested = nullptr;
      try {
        nested = store->Load<TemplateAsset>(node["template"].get<std::string>());
      } catch (const std::exception& e) {
        // A missing or refused nested file is a fault of the file that names it: say where.
        Fail(file, path.empty() ? "template" : path + ".template", e.what());
      }
      // Empty path and null scope make the nested file's errors and references relative to itself.
      // This call applies the nested root's own placement; the overrides read above are applied
      // after it returns and win. With position (1,0,0) in the nested file and (5,0,0) here, the
      // object ends at (5,0,0).
      g = Build(nested->root(), parent, nested->key, "", nullptr, depth + 1, nested->ClaimKeyCheck());
    } else {
      // Tested before creation, so object 50001 is refused and not made. A node that places a
      // template is not counted itself; the nested root is.
      if (++object_count_ > kMaxObjects)
        Fail(file, path, "the copy of '" + root_file_ + "' would make more than " + std::to_string(kMaxObjects) +
                             " objects (templates placing each other over and over?)");
      g = world_.CreateGameObject(placement.name.value_or(std::string()), parent);
      // Objects with a scope hang under a root already recorded, so they need no entry of their
      // own.
      if (!parent || !scope) made_.push_back(g);
      GameObject* here_scope = scope ? scope : g;
      if (node.contains("components")) {
        const json& comps = node["components"];
        if (!comps.is_array()) Fail(file, path + ".components", "expected an array");
        for (size_t i = 0; i < comps.size(); ++i) {
          // The third component of the first child of the second scene object gets
          // "objects[1].children[0].components[2]".
          const std::string cpath = path + (path.empty() ? "" : ".") + "components[" + std::to_string(i) + "]";
          const json& c = comps[i];
          if (!c.is_object() || !c.contains("$type") || !c["$type"].is_string())
            Fail(file, cpath, "a component needs its class in \"$type\"");
          std::unique_ptr<Component> made;
          try {
            made = ClassRegistry::Create(c["$type"].get<std::string>());
          } catch (const std::invalid_argument& e) {
            Fail(file, cpath + ".$type", e.what());
          }
          Component* raw = g->AttachComponent(std::move(made));
          // Only components written in the scene file itself resolve references from the scene's
          // roots; those of a nested template carry another file name and keep to their template's
          // root.
          pending_.push_back({raw, &c, file, cpath, here_scope, scene_ && file == root_file_, check_keys});
        }
      }
      if (node.contains("children")) {
        const json& kids = node["children"];
        if (!kids.is_array()) Fail(file, path + ".children", "expected an array");
        for (size_t i = 0; i < kids.size(); ++i)
          Build(kids[i], g->transform(), file,
                path + (path.empty() ? "" : ".") + "children[" + std::to_string(i) + "]", here_scope, depth,
                check_keys);
      }
    }
    ApplyPlacement(placement, g);
    return g;
  }

  // Runs once all objects exist, so a reference may name one written later in the file. A
  // component that has gone since it was queued is passed over.
  void FillFields() {
    for (const PendingFields& p : pending_) {
      Component* c = p.component.Get();
      if (!c) continue;
      TemplateReader reader(*p.node, p.file, p.path, p.scope.Get(), p.scene_level ? scene_ : nullptr);
      if (p.check_keys) reader.TrackKeys();
      reader.BeginRecord();
      c->Reflect(reader);
      reader.EndRecord();
      // Build has already used "$type", so it is not reported although the component's Reflect
      // does not read it.
      if (p.check_keys) ReportUnknownKeys(reader, {"$type"});
    }
  }

  // Walks backwards because a nested template's root is recorded after the root that holds it: the
  // inner one goes first, while its pointer is still good.
  void DestroyMade() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
      if (Handle<GameObject> h(*it); h) world_.DestroyImmediate(*it);
  }

 private:
  // Unknown keys are ignored, as the reading rules say, but a content author must hear of a misspelt
  // field: one warning line per key and file, in the error's form.
  void ReportUnknownKeys(const JsonReader& reader, const std::vector<std::string_view>& format_keys) {
    for (const std::string& path : reader.UnknownKeys(format_keys))
      if (reported_.insert(reader.file() + "\n" + path).second)
        Log::Warning(reader.file() + ": field '" + path + "': unknown key, ignored");
  }

  [[noreturn]] static void Fail(const std::string& file, const std::string& path, const std::string& problem) {
    throw std::runtime_error(file + ": field '" + (path.empty() ? "(root)" : path) + "': " + problem);
  }

  // Read before the object is made, so a bad name is refused by the field's rules like any other.
  Placement ReadPlacement(const json& node, const std::string& file, const std::string& path, bool check_keys) {
    Placement p;
    JsonReader reader(node, file, path);
    if (check_keys) reader.TrackKeys();
    VisitValue(reader, p);
    // A placed template's children and components come from its own file: any written beside the
    // placement are not made, so they are unknown there.
    if (check_keys)
      ReportUnknownKeys(reader, node.contains("template") ? std::vector<std::string_view>{"template"}
                                                          : std::vector<std::string_view>{"template", "components", "children"});
    // 0 and 31 pass, -1 and 32 are refused, before this node's object is made.
    if (p.layer && (*p.layer < 0 || *p.layer > 31))
      Fail(file, path.empty() ? "layer" : path + ".layer", "layer " + std::to_string(*p.layer) + " is outside 0..31");
    return p;
  }

  static void ApplyPlacement(const Placement& p, GameObject* g) {
    if (p.name) g->name = *p.name;
    if (p.position) g->transform()->SetLocalPosition(*p.position);
    if (p.rotation) g->transform()->SetLocalEulerAngles(*p.rotation);
    if (p.scale) g->transform()->SetLocalScale(*p.scale);
    if (p.tag) g->tag = *p.tag;
    if (p.layer) g->SetLayer(*p.layer);
    if (p.active) g->SetActive(*p.active);
  }

  World& world_;
  Scene* scene_;
  std::string root_file_;  // the template or scene the copy is made of
  size_t object_count_ = 0;
  std::vector<PendingFields> pending_;
  std::set<std::string> reported_;
  std::vector<GameObject*> made_;
};

// Runs build and then FillFields in one creation batch, which holds back Awake until the fields
// are read. The result is what build returns; BuildScene returns null, since it makes a list of
// roots.
GameObject* BuildGuarded(World& world, const std::string& root_file, const std::function<GameObject*(Builder&)>& build,
                         Scene* scene = nullptr) {
  Builder builder(world, root_file, scene);
  world.BeginCreationBatch();
  GameObject* root = nullptr;
  try {
    root = build(builder);
    builder.FillFields();
  } catch (...) {
    // Done while the batch is still open, so that no half-read component wakes.
    builder.DestroyMade();
    world.EndCreationBatch();
    throw;
  }
  world.EndCreationBatch();
  return root;
}

// The parent's world, else (a new root) the current engine's.
World& WorldFor(Transform* parent) {
  World* w = parent ? parent->game_object()->world() : World::Current();
  if (!w) throw std::logic_error("no world to instantiate into");
  return *w;
}
}  // namespace

TemplateAsset::TemplateAsset() : root_(std::make_unique<json>()) {}
TemplateAsset::~TemplateAsset() = default;
std::unique_ptr<TemplateAsset> TemplateAsset::Parse(const std::string& key, const std::string& bytes) {
  auto t = std::make_unique<TemplateAsset>();
  *t->root_ = ParseJsonText(bytes, key);
  if (!t->root_->is_object()) throw std::runtime_error(key + ": a template is a JSON object");
  return t;
}

SceneAsset::SceneAsset() : root_(std::make_unique<json>()) {}
SceneAsset::~SceneAsset() = default;
std::unique_ptr<SceneAsset> SceneAsset::Parse(const std::string& key, const std::string& bytes) {
  auto s = std::make_unique<SceneAsset>();
  *s->root_ = ParseJsonText(bytes, key);
  // An empty array passes and gives a scene without objects. BuildScene relies on this test when
  // it indexes "objects".
  if (!s->root_->is_object() || !s->root_->contains("objects") || !(*s->root_)["objects"].is_array())
    throw std::runtime_error(key + ": a scene is a JSON object with an \"objects\" array");
  return s;
}

void RegisterSceneKinds(AssetStore& store) {
  store.RegisterKind<TemplateAsset>(&TemplateAsset::Parse);
  store.RegisterKind<SceneAsset>(&SceneAsset::Parse);
}

GameObject* Instantiate(const TemplateAsset& asset, Transform* parent) {
  World& world = WorldFor(parent);
  return BuildGuarded(world, asset.key, [&](Builder& b) {
    return b.Build(asset.root(), parent, asset.key, "", nullptr, 0, asset.ClaimKeyCheck());
  });
}

GameObject* InstantiateKey(std::string_view key, Transform* parent) {
  AssetStore* store = WorldFor(parent).services().Find<AssetStore>();
  if (!store) throw std::logic_error("no asset store to load '" + std::string(key) + "'");
  return Instantiate(*store->Load<TemplateAsset>(key), parent);
}

void BuildScene(const SceneAsset& asset, Scene& scene) { BuildScene(WorldFor(nullptr), asset, scene); }

void BuildScene(World& world, const SceneAsset& asset, Scene& scene) {
  Scene* previous = world.active_scene();
  world.SetActiveScene(&scene);  // roots go into the scene being built
  try {
    BuildGuarded(world, asset.key, [&](Builder& b) {
      const json& objects = asset.root()["objects"];
      // Claimed once for the whole file: asked per object, it would be true for the first alone
      // and the others' unknown keys would go unreported.
      const bool check_keys = asset.ClaimKeyCheck();
      for (size_t i = 0; i < objects.size(); ++i)
        b.Build(objects[i], nullptr, asset.key, "objects[" + std::to_string(i) + "]", nullptr, 0, check_keys);
      return nullptr;
    }, &scene);
  } catch (...) {
    if (previous) world.SetActiveScene(previous);
    throw;
  }
  // With no earlier active scene, the new one stays active.
  if (previous) world.SetActiveScene(previous);
}

}  // namespace engine
