#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/RenderTestScene.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/graphics/Atmosphere.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/assets/TextureAsset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "tests/support/GlbBuilder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiBuild.h"

using namespace engine;

namespace {

constexpr int kW = 270, kH = 480;

struct Rgb {
  int r, g, b;
  int sum() const { return r + g + b; }
};

class RenderTest : public testing::Test {
 protected:
  void SetUp() override {
    try {
      context_ = std::make_unique<OffscreenContext>(kW, kH);
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no offscreen GL here (" << e.what() << ")";
    }
    renderer_ = std::make_unique<Renderer>(engine_->assets());
    BuildRenderTestScene(engine_.world(), test::GameDataDir());
    engine_->StepFrames(2);  // the camera rig places the camera in the late step
  }
  void Draw(float alpha = 1.0f) {
    context_->Bind();
    renderer_->Render(kW, kH, alpha);
    pixels_ = ReadPixelsTopDown(kW, kH);
  }
  // The pixel at a screen point in pixels from the bottom left.
  Rgb At(float x, float y) const {
    const int px = std::clamp(static_cast<int>(x), 0, kW - 1), py = std::clamp(kH - 1 - static_cast<int>(y), 0, kH - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(py) * kW + px) * 4];
    return {p[0], p[1], p[2]};
  }
  Rgb AtWorld(Vector3 world) const {
    const Vector3 s = Camera::main()->WorldToScreenPoint(world, kW, kH);
    return At(s.x, s.y);
  }
  Transform* Find(const char* name) { return engine_.world().FindGameObject(name)->transform(); }
  // One still blue particle of that size (metres) at a point, past its fade-in.
  ParticleSystem* Puff(const Vector3& at, float size, ParticleSpace space) {
    auto* ps = engine_.world().CreateGameObject("puff")->AddComponent<ParticleSystem>();
    ps->simulation_space = space;
    ps->transform()->SetPosition(at);
    ps->emission_enabled = false;
    ps->start_speed = 0;
    ps->shape_radius = 0;
    ps->start_size = size;
    ps->start_lifetime = 100;
    ps->start_color = ps->end_color = {0.1f, 0.2f, 1.0f, 1};
    ps->Emit(1);
    ps->Simulate(20);  // past the fade-in, the colour barely moved
    return ps;
  }

  test::TestEngine engine_;
  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<uint8_t> pixels_;
};

}  // namespace

TEST_F(RenderTest, TestSceneShowsBoxesSkyAndShadowWhereTheCameraSaysTheyAre) {
  Draw();
  // The virtual camera aims at the red box: it fills the middle of the screen.
  const Rgb middle = At(kW / 2.0f, kH / 2.0f);
  EXPECT_GT(middle.r, 120);
  EXPECT_LT(middle.g, 60);
  EXPECT_LT(middle.b, 60);
  // The top row is sky: exactly the clear colour.
  const Color sky = Camera::main()->background_color;
  const Rgb top = At(kW / 2.0f, kH - 1);
  EXPECT_NEAR(top.r, sky.r * 255, 1.5);
  EXPECT_NEAR(top.g, sky.g * 255, 1.5);
  EXPECT_NEAR(top.b, sky.b * 255, 1.5);
  // +X is to the right and +Z away (higher on the screen, behind the red box).
  const Vector3 blue = Camera::main()->WorldToScreenPoint(Find("BlueBox")->position(), kW, kH);
  const Vector3 green = Camera::main()->WorldToScreenPoint(Find("GreenBox")->position(), kW, kH);
  EXPECT_GT(blue.x, kW / 2.0f + 20);
  EXPECT_GT(green.y, kH / 2.0f + 20);
  const Rgb b = At(blue.x, blue.y), g = At(green.x, green.y);
  EXPECT_GT(b.b, b.r + 40);
  EXPECT_GT(g.g, g.r + 40);
  EXPECT_GT(g.g, g.b + 40);
  // A ground point whose ray to the sun passes through the red box is in shadow; one beside it is lit.
  const Vector3 to_ground = Find("Sun")->forward();
  const Vector3 inside{0, 0.5f, 0};
  const Vector3 shadowed = inside + to_ground * (0.5f / -to_ground.y);
  const Rgb dark = AtWorld(shadowed), lit = AtWorld({-1.5f, 0, -3});
  EXPECT_LT(dark.sum() * 1.4, lit.sum()) << dark.sum() << " vs " << lit.sum();
  EXPECT_GT(renderer_->stats().shadow_draw_calls, 0);
}

TEST_F(RenderTest, PosesBlendBetweenPhysicsStepsUnlessGameCodeMovedThem) {
  Transform* box = Find("RedBox");
  Find("BlueBox")->game_object()->SetActive(false);
  Find("YellowBox")->game_object()->SetActive(false);
  const float right_x = 2.0f;
  box->SetPosition({0, 0.5f, 0});
  renderer_->RecordPhysicsPoses();
  box->SetPosition({right_x, 0.5f, 0});
  renderer_->RecordPhysicsPoses();
  auto red_at = [&](float x) { return AtWorld({x, 0.5f, -0.5f}); };
  Draw(0.5f);  // halfway from the step before to the last one: the box is drawn at x = 1
  EXPECT_GT(red_at(1.0f).r, 120);
  EXPECT_LT(red_at(1.0f).g, 60);
  const Rgb beyond = red_at(right_x + 0.4f);  // where the box would stand undrawn-between: ground
  EXPECT_LT(beyond.r, beyond.g + 30);
  box->SetPosition({-2, 0.5f, 0});  // moved by game code after the step: drawn where it is
  Draw(0.5f);
  EXPECT_GT(red_at(-2.0f).r, 120);
  EXPECT_LT(red_at(-2.0f).g, 60);
}

TEST_F(RenderTest, ALevelOfThreeHundredPartsNeedsFewDrawCalls) {
  BuildRenderTestScene(engine_.world(), test::GameDataDir(), 300);
  Draw();
  EXPECT_GE(renderer_->stats().instances, 300);
  // Five meshes in six colours: colour travels with each instance, so one batch a mesh; and the
  // batches, all of one blending and untextured, are one draw, their shadows another.
  EXPECT_EQ(renderer_->stats().batches, 5);
  EXPECT_EQ(renderer_->stats().shadow_draw_calls, 1);
  EXPECT_EQ(renderer_->stats().draw_calls, 2);
}

// The UI's sprites, plain quads and text share atlas pages: a screen of them is one draw, drawn in
// the list's order, each sprite showing its own texels.
TEST_F(RenderTest, UiSpritesPlainQuadsAndTextAreOneDrawInTheirOrder) {
  Screen::SetSize(kW, kH);  // the reference 1080 wide: a quarter of a reference unit a pixel
  Canvas* canvas = test::MakeCanvas("Canvas");
  const char* sprites[] = {"ui/common/coin.png", "ui/common/heart_filled.png", "ui/home_panel/settings.png"};
  for (int i = 0; i < 3; ++i)
    test::MakeImage(canvas->transform(), sprites[i], {-300.0f + 300 * i, 600}, {240, 240})->sprite = sprites[i];
  test::MakeImage(canvas->transform(), "Under", {0, 0}, {400, 400}, Color(0, 0, 1, 1));
  test::MakeImage(canvas->transform(), "Over", {0, 0}, {200, 200}, Color(1, 0, 0, 1));
  GameObject* label = test::MakeElement(canvas->transform(), "Label", {0, -400}, {600, 200});
  Text* text = label->AddComponent<Text>();
  text->text = "MMMM";
  text->font_size = 160;
  test::MakeImage(canvas->transform(), "Last", {300, 600}, {120, 120}, Color(0, 1, 0, 1))->sprite = sprites[0];
  Draw();
  EXPECT_EQ(renderer_->stats().ui_draw_calls, 1);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(sprites[i]);
    // The sprite's middle texel, as the atlas shows it in the middle of its quad.
    const TextureAsset* image = engine_->assets().Load<TextureAsset>(sprites[i]);
    const uint8_t* t = image->PixelAt(image->width / 2, image->height / 2);
    const Rgb shown = At(kW / 2.0f + (-300.0f + 300 * i) / 4, kH / 2.0f + 600.0f / 4);
    EXPECT_NEAR(shown.r, t[0], 12);
    EXPECT_NEAR(shown.g, t[1], 12);
    EXPECT_NEAR(shown.b, t[2], 12);
  }
  const Rgb middle = At(kW / 2.0f, kH / 2.0f), edge = At(kW / 2.0f + 40, kH / 2.0f);
  EXPECT_GT(middle.r, 200) << "the later quad over the earlier";
  EXPECT_LT(middle.b, 40);
  EXPECT_GT(edge.b, 200);
  int lit = 0;  // the text's glyphs, white over the scene
  for (float x = kW / 2.0f - 60; x < kW / 2.0f + 60; x += 1)
    lit += At(x, kH / 2.0f - 100).sum() > 700 ? 1 : 0;
  EXPECT_GT(lit, 10);
  const Rgb tinted = At(kW / 2.0f + 75, kH / 2.0f + 150);
  EXPECT_LT(tinted.r, 30) << "the last quad, tinted green, over the third sprite";
  Screen::SetSize(1080, 1920);
}

// Material textures load by key through the current asset store and are drawn once uploaded; a key
// out of the data folder or a missing file is logged once as an error naming it, and the surface is
// drawn untextured.
TEST_F(RenderTest, TexturesLoadByKeyThroughTheAssetStore) {
  AssetStore store(test::TestDataDir() + "/textures");
  renderer_ = std::make_unique<Renderer>(store);
  Material& box = Find("RedBox")->game_object()->GetComponent<MeshRenderer>()->material();
  box.color = Color::White();
  const struct {
    const char* key;
    const char* error;  // null: drawn with the texture
  } cases[] = {
      {"../textures/green.png", "asset key '../textures/green.png' leaves the data folder"},
      {"none.png", "asset 'none.png' not found"},
      {"green.png", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    test::LogCapture log;
    box.texture = c.key;
    Draw();
    Draw();
    const Rgb middle = At(kW / 2.0f, kH / 2.0f);
    if (c.error) {
      EXPECT_EQ(log.ErrorCount(), 1u) << "logged once";
      EXPECT_TRUE(log.Contains(c.error, Log::Level::Error));
      EXPECT_LT(std::abs(middle.g - middle.r), 30) << "untextured white";
    } else {
      EXPECT_EQ(log.ErrorCount(), 0u);
      EXPECT_GT(middle.g, middle.r + 60) << "the green texture covers the box";
    }
  }
  renderer_.reset();  // before the store it loads through
}

// A model is drawn part by part: a part keeps its file's colour times its vertex colours, the "skin"
// part takes the renderer's materials[0], and the file's front faces are the ones seen (the other
// winding is culled). A missing model is logged once, naming its key, and draws nothing.
TEST_F(RenderTest, ModelsDrawTheirPartsWithSkinsAndFrontFaces) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.File("models"));
  for (bool flip : {false, true}) {
    test::GlbBuilder glb;
    std::vector<Vector3> left = test::QuadFacingPlusZ(), right = test::QuadFacingPlusZ();
    for (Vector3& p : left) p.x -= 0.5f;
    for (Vector3& p : right) p.x += 0.5f;
    glb.Primitive(left, test::QuadIndices(flip), glb.Material("skin", Color::White()));
    glb.Primitive(right, test::QuadIndices(flip), glb.Material("paint", {0, 1, 1, 1}),
                  std::vector<Color>(4, Color(1, 1, 0, 1)));
    glb.Write(dir.File(flip ? "models/inside_out.glb" : "models/sign.glb"));
  }
  AssetStore store(dir.path());
  renderer_ = std::make_unique<Renderer>(store);
  Transform* sign = Find("RedBox");
  sign->SetLocalScale({1.5f, 1.5f, 1.5f});
  sign->SetRotation(Quaternion::LookRotation(Camera::main()->transform()->position() - sign->position()));
  auto* r = sign->game_object()->GetComponent<MeshRenderer>();
  r->material() = Material{};
  r->material().color = {1, 0, 1, 1};
  r->material().unlit = true;
  auto at_local = [&](Vector3 local) { return AtWorld(sign->TransformPoint(local)); };
  const Vector3 skin_spot{-0.5f, 0, 0}, paint_spot{0.5f, 0, 0};

  r->model = "models/sign.glb";
  test::LogCapture log;
  Draw();
  const Rgb skin = at_local(skin_spot), paint = at_local(paint_spot);
  EXPECT_GT(skin.r, 200);
  EXPECT_LT(skin.g, 40);
  EXPECT_GT(skin.b, 200);
  EXPECT_GT(paint.g, paint.r + 60) << "cyan times yellow is green";
  EXPECT_GT(paint.g, paint.b + 60);

  r->model = "models/inside_out.glb";
  Draw();
  const Rgb culled_skin = at_local(skin_spot), culled_paint = at_local(paint_spot);
  EXPECT_FALSE(culled_skin.r > 200 && culled_skin.g < 40 && culled_skin.b > 200);
  EXPECT_FALSE(culled_paint.g > culled_paint.r + 60 && culled_paint.g > culled_paint.b + 60);
  EXPECT_EQ(log.ErrorCount(), 0u);

  r->model = "models/none.glb";
  Draw();
  Draw();
  EXPECT_EQ(log.ErrorCount(), 1u) << "logged once";
  EXPECT_TRUE(log.Contains("asset 'models/none.glb' not found", Log::Level::Error));
  const Rgb gone = at_local(skin_spot);
  EXPECT_FALSE(gone.r > 200 && gone.g < 40 && gone.b > 200);
  renderer_.reset();  // before the store it loads through
}

// Light adds up in linear space: a white face the sun meets at 60 degrees (half its light) shows as
// the display value of one half, not as 128.
TEST_F(RenderTest, HalfLitFacesAreEncodedForTheDisplay) {
  Light* sun = Find("Sun")->game_object()->GetComponent<Light>();
  sun->shadows = false;
  sun->ambient_color = Color::Black();
  Find("Sun")->SetRotation(Quaternion::Euler(30, 0, 0));  // 60 degrees off the ground's normal
  Find("Ground")->game_object()->GetComponent<MeshRenderer>()->material().color = Color::White();
  Draw();
  const Rgb ground = AtWorld({-1.5f, 0, -3});
  EXPECT_NEAR(ground.g, 255 * std::pow(0.5, 1 / 2.2), 4);
}

// An atmosphere gives the sky behind everything, ambient light by which way a face looks (sky above,
// ground below) and fog over distance.
TEST_F(RenderTest, AtmosphereGivesSkyHemisphereAmbientAndFog) {
  auto* air = Find("Sun")->game_object()->AddComponent<Atmosphere>();
  Light* sun = Find("Sun")->game_object()->GetComponent<Light>();
  sun->intensity = 0;  // ambient only
  air->sky_color = {0.1f, 0.2f, 0.9f, 1};
  air->horizon_color = {0.9f, 0.7f, 0.5f, 1};
  air->ambient_sky_color = Color::White();
  air->ambient_ground_color = Color::Black();
  air->fog = false;
  Find("RedBox")->game_object()->GetComponent<MeshRenderer>()->material().color = Color::White();
  Draw();
  // The camera looks down, so the top of the view is just above the horizon.
  const Rgb top = At(kW / 2.0f, kH - 1);
  EXPECT_NEAR(top.r, 0.9 * 255, 20);
  EXPECT_NEAR(top.b, 0.5 * 255, 20);
  // The box's top faces the sky and is white; its side towards the camera, a wall, gets half of it.
  const Rgb box_top = AtWorld({0, 1.0f, 0.2f}), box_side = AtWorld({0, 0.5f, -0.5f});
  EXPECT_GT(box_top.g, 240);
  EXPECT_NEAR(box_side.g, 255 * std::pow(0.5, 1 / 2.2), 8);

  // Full fog from the first metre: every surface takes the fog's colour.
  air->fog = true;
  air->fog_color = {0.2f, 0.8f, 0.3f, 1};
  air->fog_start = 0;
  air->fog_end = 1;
  air->fog_density = 1;
  Draw();
  const Rgb fogged = At(kW / 2.0f, kH / 2.0f);
  EXPECT_NEAR(fogged.r, 0.2 * 255, 3);
  EXPECT_NEAR(fogged.g, 0.8 * 255, 3);
}

// A particle is a soft round sprite: solid in the middle, nothing at the corners of its quad. An
// additive one adds its colour to what is behind it instead of covering it.
TEST_F(RenderTest, ParticlesAreSoftRoundSpritesAlphaOrAdditive) {
  Transform* box = Find("RedBox");
  ParticleSystem* ps = Puff(box->position() + (Camera::main()->transform()->position() - box->position()).Normalized(), 1.0f,
                            ParticleSpace::World);
  const Vector3 centre = ps->particles().at(0).position;
  const Vector3 corner = centre + (Camera::main()->transform()->right() + Camera::main()->transform()->up()) * 0.45f;
  Draw();
  const Rgb middle = AtWorld(centre), edge = AtWorld(corner);
  EXPECT_GT(middle.b, 200);
  EXPECT_LT(middle.r, 60) << "covers the red box";
  EXPECT_GT(edge.r, 120) << "the quad's corner shows the red box";
  EXPECT_LT(edge.b, 60);

  ps->blend = ParticleBlend::Additive;
  Draw();
  const Rgb added = AtWorld(centre);
  EXPECT_GT(added.r, 120) << "the red box shows through";
  EXPECT_GT(added.b, 200);
}

// Smoke carried by its emitter is drawn where the emitter is now, and a body in front of it hides it:
// a truck's exhaust stays at its stacks as the truck drives and goes behind what stands before it.
TEST_F(RenderTest, ParticlesCarriedByTheirEmitterAreDrawnWithItBehindWhatHidesThem) {
  Transform* box = Find("RedBox");
  const Vector3 to_eye = (Camera::main()->transform()->position() - box->position()).Normalized();
  ParticleSystem* ps = Puff(box->position() + to_eye * 1.5f, 0.6f, ParticleSpace::Local);
  const Vector3 front = ps->transform()->position();
  Draw();
  EXPECT_GT(AtWorld(front).b, 200) << "in front of the box it covers it";
  ps->transform()->SetPosition(box->position() - to_eye * 1.5f);
  Draw();
  const Rgb hidden = AtWorld(ps->transform()->position());
  EXPECT_GT(hidden.r, 120) << "moved behind the box with its emitter, the box hides it";
  EXPECT_LT(hidden.b, 60);
}
