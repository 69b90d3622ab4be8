/*
 * Drives the catalogue, the module service and the boot loader over JSON files in the test data
 * directory. ReadBundleInfo adds entries to the catalogue; LoadModule and LoadAnItemFromDictionary
 * look one up by name and build an object from it; the loader runs such steps across frames. The
 * tests share g_loaded, a count of OnLoaded calls that the Runtime fixture sets back to zero, so
 * expected counts start afresh with each Runtime.
 */
#include <gtest/gtest.h>

#include "boot/Loader.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "runtime/ModuleSystem.h"
#include "runtime/MsgSystem.h"
#include "runtime/RuntimeClasses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {
// Global because modules are created from class names in the data, which leaves a test no chance
// to hand an instance its own counter.
int g_loaded = 0;

// Stands in for a game module that catalogue entries can name; label tells an instance filled from
// a template apart from a newly added one.
class CountingModule : public ModuleItem {
 public:
  std::string label;
  void OnLoaded() override { ++g_loaded; }

 protected:
  // Visits the parent's fields first and passes on their result. A field must be listed here to be
  // filled from data, as label is in the "carried" template.
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override {
    const auto parents = ModuleItem::ReflectFields(v);
    DOCKRUN_FIELD(v, label);
    return parents;
  }
};

struct Runtime {
  test::TestEngine engine{0, test::TestDataDir()};
  engine::AssetStore& store = engine->assets();
  engine::SceneManager& scenes = engine->scenes();
  BundleInfoSystem* catalogue;
  ModuleSystem* modules;
  Runtime() {
    RegisterRuntimeClasses();
    // Registered under a qualified name, while entries may give the short or the qualified form.
    // This has to happen before the first load, which looks the class up by name.
    engine::ClassRegistry::Register<CountingModule>("Tests.CountingModule");
    g_loaded = 0;
    catalogue = engine.world().CreateGameObject("BundleInfoSystem")->AddComponent<BundleInfoSystem>();
    modules = engine.world().CreateGameObject("ModuleSystem")->AddComponent<ModuleSystem>();
  }
};

TEST(BundleInfoSystem, ReadsFilesInOrderJoinsKeysAndMatchesWholeTags) {
  Runtime r;
  r.catalogue->ReadBundleInfo("catalogue/first.json");
  r.catalogue->ReadBundleInfo("catalogue/modules.json");
  r.catalogue->ReadBundleInfo("catalogue/second.json");
  r.catalogue->ReadBundleInfo("catalogue/none.json");  // names nothing: adds nothing
  EXPECT_EQ(r.catalogue->GetBundleInfoItem("crate", "Prefab")->data, "A/B/C/D") << "the first file wins";
  const auto by_name = r.catalogue->GetBundleInfoItemsByName("crate");
  // Asserted because the next check indexes the list. The lookup by name alone finds all three
  // crates, whatever their type.
  ASSERT_EQ(by_name.size(), 3u);
  EXPECT_EQ(by_name[1]->data, "/E/F") << "an empty path gives a key beginning with /";
  EXPECT_EQ(r.catalogue->GetBundleInfoItemsByType("Module").size(), 5u);
  EXPECT_EQ(r.catalogue->GetBundleInfoItemsByTag("prop").size(), 1u) << "'prop' is not 'props'";
  EXPECT_EQ(r.catalogue->GetBundleInfoItemsByTag("boot").size(), 2u);
  // Name and type must both match: crates exist, but none of type Stage.
  EXPECT_EQ(r.catalogue->GetBundleInfoItem("crate", "Stage"), nullptr);
  r.catalogue->ReadBundleInfo("catalogue/null_tags.json");
  // One entry with null tags makes the whole tag lookup raise, even for "boot", which gave two
  // items just before.
  EXPECT_THROW(r.catalogue->GetBundleInfoItemsByTag("boot"), std::runtime_error);
}

TEST(ModuleSystem, LoadsModulesByShortOrQualifiedClassUnderItself) {
  Runtime r;
  r.catalogue->ReadBundleInfo("catalogue/first.json");
  r.catalogue->ReadBundleInfo("catalogue/modules.json");
  bool done = false;
  r.modules->LoadModule("probe", [&] { done = true; });
  // No frame has been stepped, so the module was loaded and the callback run inside LoadModule.
  EXPECT_TRUE(done);
  ASSERT_EQ(r.modules->module_items.size(), 1u);
  CountingModule* probe = dynamic_cast<CountingModule*>(r.modules->module_items[0].Get());
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->game_object()->name, "probe") << "named after the catalogue item";
  EXPECT_EQ(probe->transform()->parent(), r.modules->transform());
  auto* info = dynamic_cast<ModuleItemInfo*>(probe->item_info.Get());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetString("key"), "value");
  EXPECT_EQ(info->GetString("absent"), "");
  EXPECT_EQ(info->GetValue("speed"), 3.5f);
  EXPECT_EQ(info->GetValue("absent"), 0.0f);
  ASSERT_NE(info->GetConfigs("cfg"), nullptr);
  EXPECT_EQ(info->GetConfigs("none"), nullptr);
  // Compares identity: the catalogue remembers the very entry it loaded last.
  EXPECT_EQ(r.catalogue->last_load_item, r.catalogue->GetBundleInfoItem("probe", "Module"));

  r.modules->LoadModule("probe_qualified");
  r.modules->LoadModule("probe");  // no check for a module already loaded
  // Three loads so far: probe, probe_qualified and probe again, each with its own OnLoaded.
  EXPECT_EQ(g_loaded, 3);
  EXPECT_EQ(r.modules->module_items.size(), 3u);

  bool called = false;
  // An unknown name drops the callback and adds nothing to module_items.
  r.modules->LoadModule("nothing_by_that_name", [&] { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(r.modules->module_items.size(), 3u);

  r.modules->LoadModulesByTag("qualified");
  EXPECT_EQ(g_loaded, 4);
}

TEST(BundleItemInfo, MissingClassesAndCarriedItemsFollowTheLinkingRules) {
  Runtime r;
  r.catalogue->ReadBundleInfo("catalogue/first.json");
  r.catalogue->ReadBundleInfo("catalogue/modules.json");
  test::LogCapture log;
  r.modules->LoadModule("missing_class");
  EXPECT_TRUE(log.Contains("BundleItemInfo : missing_class  NoSuchModule not found !"));
  // A load whose class is missing still takes a slot, with an empty handle. Slots therefore follow
  // the order of loads: missing_class is 0, carried 1 and no_class 2.
  ASSERT_EQ(r.modules->module_items.size(), 1u);
  EXPECT_FALSE(r.modules->module_items[0]);
  EXPECT_EQ(g_loaded, 0);

  // A template that already carries a module gets that one linked; the new one stays unlinked.
  r.modules->LoadModule("carried");
  auto* carried = dynamic_cast<CountingModule*>(r.modules->module_items[1].Get());
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->label, "carried");
  EXPECT_EQ(carried->game_object()->GetComponents<CountingModule>().size(), 2u);
  // OnLoaded ran for just one of the two modules now on the object.
  EXPECT_EQ(g_loaded, 1);

  r.modules->LoadModule("no_class");
  EXPECT_FALSE(r.modules->module_items[2]);
}

TEST(BundleInfoSystem, PoolsReuseFreeItemsAndCopiesKeepTheirPoints) {
  Runtime r;
  r.catalogue->ReadBundleInfo("catalogue/first.json");
  r.catalogue->ReadBundleInfo("catalogue/modules.json");
  // The caller owns the pools, keyed by item name; each holds the template at index 0 and its
  // copies after it.
  std::map<std::string, std::vector<engine::Handle<CountingModule>>> pools;
  CountingModule* first = r.catalogue->LoadAnItemFromDictionary<CountingModule>("pooled", "Prefab", pools, nullptr);
  ASSERT_NE(first, nullptr);
  // Two objects exist after this first request, but OnLoaded ran once: making a copy does not call
  // it.
  EXPECT_EQ(g_loaded, 1);
  // A reference into a std::map stays valid when other keys are added, so pool can be used to the
  // end of the test.
  auto& pool = pools["pooled"];
  ASSERT_EQ(pool.size(), 2u) << "the template plus one copy";
  EXPECT_FALSE(pool[0]->game_object()->active_self()) << "the template stays inactive";
  EXPECT_FALSE(first->game_object()->active_self()) << "copies of an inactive template start inactive";
  BundleItemInfo* copy_info = first->game_object()->GetComponent<BundleItemInfo>();
  EXPECT_EQ(copy_info->GetPoint("tip"), first->transform()->Find("arm/tip")) << "points remapped into the copy";
  // A free item is reused; an item in use makes a new copy, with no second OnLoaded.
  EXPECT_EQ(r.catalogue->LoadAnItemFromDictionary<CountingModule>("pooled", "Prefab", pools, nullptr), first);
  // An active object counts as in use, so with first active the next request has to make a copy.
  first->game_object()->SetActive(true);
  CountingModule* second = r.catalogue->LoadAnItemFromDictionary<CountingModule>("pooled", "Prefab", pools, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(pool.size(), 3u);
  EXPECT_EQ(g_loaded, 1);
  // from_index skips the front of the pool.
  second->game_object()->SetActive(true);
  first->game_object()->SetActive(false);
  EXPECT_EQ(BundleInfoSystem::GetAnItemFromList(pool[0].Get(), pool, 1), first);
  // From index 2 the search sees only second, which is active, so a new inactive copy is made and
  // the pool grows from 3 to 4.
  EXPECT_EQ(BundleInfoSystem::GetAnItemFromList(pool[0].Get(), pool, 2)->game_object()->active_self(), false);
  EXPECT_EQ(pool.size(), 4u);
  EXPECT_EQ(r.catalogue->LoadAnItemFromDictionary<CountingModule>("absent", "Prefab", pools, nullptr), nullptr);
}

// The boot loader over catalogue files that list "load_modules": it is loaded two frames after the
// start bulletin and the finish bulletin follows a frame later; a catalogue file cut short ends the
// boot where it is read, logged once, with no module loaded from what was read before it.
TEST(Loader, LoadsTheStartUpModuleFromTheCatalogueOrEndsAtABrokenCatalogueFile) {
  // One boot run: the catalogue files to read, the "boot: " log lines expected in order, and how
  // many modules must have been loaded.
  struct Case {
    const char* title;
    std::vector<std::string> files;
    std::vector<std::string> boot;
    int loaded;
  } cases[] = {
      {"whole catalogue", {"catalogue/boot.json"},
       {"boot: on_download_finish (frame 1)", "boot: on_load_intem_info_start (frame 1)", "boot: load_modules (frame 3)",
        "boot: on_load_intem_info_finish (frame 4)"},
       1},
      {"a file cut short after one that lists load_modules", {"catalogue/boot.json", "catalogue/truncated.json"},
       {"boot: on_download_finish (frame 1)", "boot: on_load_intem_info_start (frame 1)"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Runtime r;
    test::LogCapture log;
    r.engine.world().CreateGameObject("MsgSystem")->AddComponent<MsgSystem>();
    auto* loader = r.engine.world().CreateGameObject("Loader")->AddComponent<Kestrel::Loader>();
    // Must be set before frames are stepped, since the load is already announced in frame 1.
    loader->local_info_paths = c.files;
    // The last expected line comes in frame 4; two more frames would reveal anything logged after
    // it.
    r.engine->StepFrames(6);
    std::vector<std::string> boot;
    // Keeps the lines that start with the prefix: rfind with position 0 can match only at the
    // start of the text.
    for (const auto& line : log.lines)
      if (line.text.rfind("boot: ", 0) == 0) boot.push_back(line.text);
    EXPECT_EQ(boot, c.boot);
    EXPECT_EQ(g_loaded, c.loaded);
    // Each boot line except "load_modules" stands for one stored bulletin: 4 - 1 = 3 for the whole
    // catalogue and 2 - 0 = 2 for the broken one.
    EXPECT_EQ(MsgSystem::instance->bulletin_msgs.size(), c.boot.size() - (c.loaded ? 1 : 0));
    if (c.loaded) {
      EXPECT_EQ(log.ErrorCount(), 0u);
    } else {
      // Exactly one error, which names both the routine that ended and the file that ended it.
      EXPECT_EQ(log.ErrorCount(), 1u);
      EXPECT_TRUE(log.Contains("routine of Kestrel::Loader on 'Loader' raised: catalogue/truncated.json",
                               engine::Log::Level::Error));
    }
  }
}
}  // namespace
