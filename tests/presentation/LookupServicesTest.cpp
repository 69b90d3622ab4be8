/*
 * Checks the lookups that turn names into colours, icon sprites and layer masks, and what each
 * gives when a name is unknown: white, null or the default layer. The icon tests go through the
 * Icons fixture, where the sprite system first waits for the configuration's end message and only
 * then can resolve an icon to a file and load it. The SpriteAsset test covers the loading step by
 * itself, with bad bytes and absent files.
 */
#include <gtest/gtest.h>

#include "app/GameStart.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "presentation/ColorSystem.h"
#include "presentation/LayerSystem.h"
#include "presentation/SpriteSystem.h"
#include "runtime/ConfigSystem.h"
#include "runtime/MsgSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {
TEST(ColorSystem, FindsOnlyInTheFirstRecordOfATypeAndIsWhiteOtherwise) {
  test::TestEngine engine;
  auto* colors = engine.world().CreateGameObject("ColorSystem")->AddComponent<ColorSystem>();
  const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // Two records share the type "ui", so the second is hidden behind the first and "panel" cannot
  // be reached.
  colors->colors = {ColorType{"ui", {ColorItem{"accent", red}}}, ColorType{"ui", {ColorItem{"panel", blue}}}};
  EXPECT_EQ(colors->GetColor("ui", "accent"), red);
  EXPECT_EQ(colors->GetColor("ui", "panel"), engine::Color::White()) << "a later record of the type is never searched";
  EXPECT_EQ(colors->GetColor("none", "accent"), engine::Color::White());
  colors->SetColor("ui", "accent", blue);
  EXPECT_EQ(colors->GetColor("ui", "accent"), blue);
  // The type does not exist yet, so SetColor appends a new record holding just this one item
  // instead of failing.
  colors->SetColor("finish", "parked", red);
  ASSERT_EQ(colors->colors.size(), 3u);
  EXPECT_EQ(colors->colors.back().color_type, "finish");
  EXPECT_EQ(colors->colors.back().colors.size(), 1u);
  EXPECT_EQ(colors->GetColor("finish", "parked"), red);
}

// The game's own icon list, through the configuration store as the start-up registers it.
struct Icons {
  test::TestEngine engine;
  GameServices services{*engine};
  SpriteSystem* sprites;
  Icons() {
    auto* root = engine.world().CreateGameObject("systems");
    root->AddComponent<MsgSystem>();
    root->AddComponent<BundleInfoSystem>();
    root->AddComponent<ConfigSystem>();
    sprites = root->AddComponent<SpriteSystem>();
    engine->StepFrame();  // registers for the configuration's end before the first frame
  }
  // Call it only after the constructor's frame: the message reaches those registered by then, and
  // the sprite system registers during that frame. The list must also be registered before the
  // message announces that the configuration is complete.
  void BuildConfig() {
    ConfigSystem::instance->RegistConfigItem("icon_list", "config/icon_list.json");
    MsgSystem::instance->SendMsg(MsgString::build_all_config_finish, EmptyContent());
  }
};

TEST(SpriteSystem, BeforeTheConfigurationNoIconIsFoundAndNothingIsCached) {
  Icons i;
  EXPECT_EQ(i.sprites->GetSprite("common", "coin"), nullptr);
  // A miss at this stage must not be remembered, or the lookup after BuildConfig would still
  // answer null.
  EXPECT_TRUE(i.sprites->sprites.empty());
  i.BuildConfig();
  EXPECT_EQ(i.sprites->GetIconFilePath("common", "coin"), "sprites/icons/coin.png");
  engine::SpriteAsset* coin = i.sprites->GetSprite("common", "coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->width(), 128);
  EXPECT_EQ(coin->texture, engine::AssetStore::Current()->Load<engine::TextureAsset>("sprites/icons/coin.png"))
      << "the sprite sits on the texture of its key, decoded once";
  // The sprite covers the full 128 pixels of its texture, with the pivot at half the width.
  EXPECT_EQ(coin->rect.width, 128.0f);
  EXPECT_EQ(coin->pivot.x, 0.5f);
  EXPECT_EQ(coin->texture->PixelAt(64, 64)[3], 255) << "the coin's centre is opaque";
  EXPECT_EQ(coin->texture->PixelAt(0, 0)[3], 0) << "its corner is clear";
  EXPECT_EQ(i.sprites->GetSprite("common", "coin"), coin) << "cached";
}

TEST(SpriteSystem, AnIconWhoseFileIsMissingIsAnErrorNamingItsKeyAndIsCachedAsNone) {
  Icons i;
  i.BuildConfig();
  // Folder and file are kept apart and joined on lookup, giving "sprites/icons/ghost.png", the key
  // that the error has to name.
  i.sprites->sprite_file_list.push_back(SpriteFileInfoList{"common", "sprites/icons", {SpriteFileInfo{"ghost", "ghost.png"}}});
  // Created before the first lookup, so that the error of that lookup is counted.
  test::LogCapture log;
  EXPECT_EQ(i.sprites->GetSprite("common", "ghost"), nullptr);
  EXPECT_TRUE(log.Contains("sprites/icons/ghost.png", engine::Log::Level::Error));
  EXPECT_EQ(i.sprites->GetSprite("common", "ghost"), nullptr);
  EXPECT_EQ(log.ErrorCount(), 1u) << "tried once, then none is cached";
  EXPECT_EQ(i.sprites->GetSprite("common", "nothing"), nullptr) << "an icon without an entry is none, silently";
  EXPECT_EQ(log.ErrorCount(), 1u);
}

TEST(SpriteAsset, RefusesBytesThatAreNoImageAndMissingFilesNamingTheKey) {
  try {
    // These bytes open with a GIF signature, which the parser does not accept.
    engine::SpriteAsset::Parse("sprites/broken.png", "GIF89a....");
    // Reached only when nothing was thrown; without it a parser that accepts the bytes would pass
    // the test.
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("sprites/broken.png"), std::string::npos) << e.what();
  }
  // A correct eight-byte PNG signature followed by four bytes that are no chunk: a check of the
  // signature alone would let this through, so the decoding itself must fail.
  std::string truncated = "\x89PNG\r\n\x1a\n";
  truncated += "rest";
  EXPECT_THROW(engine::SpriteAsset::Parse("sprites/cut.png", truncated), std::runtime_error);
  test::TestEngine engine;
  GameServices services{*engine};
  // For an absent file TryLoad returns null, while Load throws with the key in its message.
  EXPECT_EQ(engine::AssetStore::Current()->TryLoad<engine::SpriteAsset>("sprites/icons/none.png"), nullptr);
  try {
    engine::AssetStore::Current()->Load<engine::SpriteAsset>("sprites/icons/none.png");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("sprites/icons/none.png"), std::string::npos) << e.what();
  }
}

TEST(LayerSystem, NamesTheLayersOfTheLayerTableAndFallsBackToTheDefault) {
  test::TestEngine engine;
  GameServices services{*engine};  // the physics world reads the game's layer table
  auto* g = engine.world().CreateGameObject("LayerSystem");
  // Kept inactive while the component is added, so the default and the scene entry are in place
  // before activation sets the component going.
  g->SetActive(false);
  auto* layers = g->AddComponent<LayerSystem>();
  layers->layer_default = 1;
  layers->layers = {LayerData{"Ground", 0x30}};  // a scene entry wins over the table
  g->SetActive(true);
  // The result is a bit mask, not an index: layer 8 comes back as 1 << 8. The scene's "Ground"
  // value 0x30 is returned as given, with two bits set.
  EXPECT_EQ(layers->GetLayer("FinishArea"), 1u << 8);
  EXPECT_EQ(layers->GetLayer("Obstacle"), 1u << 5);
  EXPECT_EQ(layers->GetLayer("Ground"), 0x30u);
  EXPECT_EQ(layers->GetLayer("finisharea"), 1u) << "names are exact";
}
}  // namespace
