#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ClassRegistry.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsClasses.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/math/Mathf.h"
#include "tests/support/TestEngine.h"
#include "tests/support/VecNear.h"

using namespace engine;

TEST(Mesh, PrimitivesFaceOutwardAndFitTheUnitBox) {
  for (const std::string& name : Mesh::PrimitiveNames()) {
    SCOPED_TRACE(name);
    const auto mesh = Mesh::Primitive(name);
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    ASSERT_FALSE(mesh->indices.empty());
    EXPECT_LE(mesh->bounds_max.x, 0.5f + 1e-5f);
    EXPECT_GE(mesh->bounds_min.y, -0.5f - 1e-5f);
    // Every primitive is convex around its centre, so a front face's winding normal points away from it.
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      const Vector3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                    c = mesh->positions[mesh->indices[i + 2]];
      const Vector3 centroid = (a + b + c) / 3.0f;
      // A point inside each shape (the wedge's slope runs through the origin).
      const Vector3 inside = name == "wedge" ? Vector3(0, -0.25f, 0.25f) : Vector3::Zero();
      const Vector3 outward = name == "plane" ? Vector3::Up() : centroid - inside;
      ASSERT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), outward), 0) << "triangle " << i / 3;
    }
  }
  EXPECT_EQ(Mesh::Primitive("box"), Mesh::Primitive("box"));
  try {
    Mesh::Primitive("torus");
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'torus'"), std::string::npos);
  }
}

TEST(Camera, ProjectsWithXRightYUpAndPicksTheDeepestEnabledCamera) {
  test::TestEngine engine;
  auto* cam = engine.world().CreateGameObject("cam")->AddComponent<Camera>();
  struct Case {
    Vector3 world;
    float x, y;  // expected side of the centre: -1, 0, +1
  } cases[] = {{{0, 0, 5}, 0, 0}, {{1, 0, 5}, 1, 0}, {{0, 1, 5}, 0, 1}, {{-1, -1, 5}, -1, -1}};
  for (const Case& c : cases) {
    const Vector3 vp = cam->WorldToViewportPoint(c.world, 1.0f);
    EXPECT_NEAR(vp.z, 5.0f, 1e-4f);
    EXPECT_EQ(vp.x > 0.5001f ? 1 : (vp.x < 0.4999f ? -1 : 0), c.x) << c.world.x;
    EXPECT_EQ(vp.y > 0.5001f ? 1 : (vp.y < 0.4999f ? -1 : 0), c.y) << c.world.y;
  }
  // Turned to look along +X, a point ahead sits in the centre.
  cam->transform()->SetEulerAngles({0, 90, 0});
  const Vector3 vp = cam->WorldToScreenPoint({5, 0, 0}, 100, 200);
  EXPECT_TRUE(test::VecNear({vp.x, vp.y}, {50, 100}, 1e-3f));

  auto* other = engine.world().CreateGameObject("other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), cam);
  other->depth = 1;
  EXPECT_EQ(Camera::main(), other);
  other->game_object()->SetActive(false);
  EXPECT_EQ(Camera::main(), cam);
  engine.world().DestroyImmediate(cam->game_object());
  EXPECT_EQ(Camera::main(), nullptr);
}

// A phone taller than 9:16 sees as much across as a 9:16 screen, and more up and down; a wider
// screen keeps the camera's own vertical view and sees more across.
TEST(Camera, AScreenNarrowerThanNineBySixteenSeesAsMuchAcrossAsOne) {
  test::TestEngine engine;
  auto* cam = engine.world().CreateGameObject("cam")->AddComponent<Camera>();
  cam->field_of_view = 60;
  const float tan_half = std::tan(30 * Mathf::Deg2Rad);
  // The right edge of a 9:16 view and the top edge of the camera's own, 10 m ahead.
  const Vector3 right_edge{10 * tan_half * Camera::kReferenceAspect, 0, 10}, top_edge{0, 10 * tan_half, 10};
  struct Case {
    float aspect, right_x, top_y;  // where the two edges land on the screen, 0..1
  } cases[] = {{9.0f / 16.0f, 1, 1}, {9.0f / 20.0f, 1, 0.9f}, {9.0f / 19.5f, 1, 0.5f + 0.5f * 16 / 19.5f}, {3.0f / 4.0f, 0.875f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    EXPECT_NEAR(cam->WorldToViewportPoint(right_edge, c.aspect).x, c.right_x, 1e-4f);
    EXPECT_NEAR(cam->WorldToViewportPoint(top_edge, c.aspect).y, c.top_y, 1e-4f);
  }
  EXPECT_EQ(Camera::VerticalFieldOfView(60, 9.0f / 16.0f), 60.0f) << "a 9:16 screen draws at the camera's own view, to the bit";
  EXPECT_EQ(Camera::VerticalFieldOfView(60, 1.5f), 60.0f);
}

TEST(Graphics, ComponentsAreMadeByNameAndMaterialZeroIsTheSkin) {
  RegisterGraphicsClasses();
  test::TestEngine engine;
  for (const char* name : {"Camera", "Light", "Atmosphere", "MeshRenderer", "LineRenderer", "TrailRenderer", "ParticleSystem"})
    EXPECT_EQ(ClassRegistry::Create(name)->TypeName(), name);
  auto* r = engine.world().CreateGameObject("truck")->AddComponent<MeshRenderer>();
  Material glass, skin;
  glass.name = "glass";
  glass.color = {0.5f, 0.7f, 0.9f, 0.5f};
  skin.name = "skin_2";
  skin.color = Color::Red();
  r->materials.push_back(glass);
  r->SetMaterial(skin);
  EXPECT_EQ(r->materials[0].name, "skin_2");
  EXPECT_EQ(r->materials[1].name, "glass");
  EXPECT_TRUE(r->materials[1].transparent());
  r->mesh = "cylinder";
  EXPECT_EQ(r->shared_mesh()->name, "cylinder");
}

TEST(TrailRenderer, LaysPointsWhileEmittingAndForgetsThemAfterItsTime) {
  test::TestEngine engine;
  GameObject* g = engine.world().CreateGameObject("wheel");
  auto* trail = g->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  for (int i = 0; i < 30; ++i) {  // half a second at 1 m per frame
    g->transform()->SetPosition({static_cast<float>(i), 0, 0});
    engine->StepFrame();
  }
  const size_t full = trail->points().size();
  EXPECT_GE(full, 29u);
  EXPECT_LE(full, 31u);
  EXPECT_EQ(trail->points().back().position, Vector3(29, 0, 0));
  trail->emitting = false;
  g->transform()->SetPosition({100, 0, 0});
  engine->StepFrames(10);
  EXPECT_LT(trail->points().size(), full);
  EXPECT_NE(trail->points().back().position, Vector3(100, 0, 0));
  engine->StepFrames(30);
  EXPECT_TRUE(trail->points().empty());
}

TEST(ParticleSystem, BurstsRateStopAndEmissionSwitch) {
  test::TestEngine engine(7);
  auto* ps = engine.world().CreateGameObject("fireworks")->AddComponent<ParticleSystem>();
  EXPECT_TRUE(ps->is_playing());  // play on awake
  ps->rate_over_time = 0;
  ps->looping = false;
  ps->duration = 1.0f;
  ps->start_lifetime = 0.5f;
  ps->shape = ParticleShape::Sphere;
  ps->bursts = {{0.0f, 40}, {0.5f, 10}};
  engine->StepFrame();
  EXPECT_EQ(ps->particle_count(), 40);
  engine->StepSeconds(0.5);
  EXPECT_EQ(ps->particle_count(), 10);  // the first burst has lived its half second
  engine->StepSeconds(0.6);
  EXPECT_FALSE(ps->is_playing());  // one cycle, not looping
  EXPECT_EQ(ps->particle_count(), 0);

  // Continuous smoke: stopping keeps what is alive; emission off keeps playing but emits nothing.
  ps->looping = true;
  ps->bursts.clear();
  ps->rate_over_time = 60;
  ps->start_lifetime = 1.0f;
  ps->Play();
  engine->StepSeconds(0.5);
  EXPECT_NEAR(ps->particle_count(), 30, 1);
  ps->emission_enabled = false;
  engine->StepSeconds(0.25);
  EXPECT_TRUE(ps->is_playing());
  EXPECT_FALSE(ps->is_emitting());
  EXPECT_NEAR(ps->particle_count(), 30, 1);
  ps->emission_enabled = true;
  ps->Stop();
  engine->StepSeconds(1.01);
  EXPECT_EQ(ps->particle_count(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST(ParticleSystem, SameSeedSameParticles) {
  auto run = [] {
    test::TestEngine engine(42);
    auto* ps = engine.world().CreateGameObject("sparks")->AddComponent<ParticleSystem>();
    ps->gravity_modifier = 1;
    engine->StepFrames(20);
    std::vector<float> out;
    for (const auto& p : ps->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.position.z});
    return out;
  };
  const auto a = run();
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, run());
}

// Particles in the emitter's space go along with it as it moves and turns; world ones stay where they
// were emitted. Gravity pulls both down the world's axis, however the emitter is turned.
TEST(ParticleSystem, LocalParticlesGoAlongWithTheEmitterWorldOnesStay) {
  test::TestEngine engine;
  auto make = [&](ParticleSpace space) {
    auto* ps = engine.world().CreateGameObject("smoke")->AddComponent<ParticleSystem>();
    ps->simulation_space = space;
    ps->emission_enabled = false;
    ps->start_speed = 0;
    ps->shape_radius = 0;
    ps->start_lifetime = 100;
    ps->transform()->SetPosition({1, 2, 3});
    ps->Emit(1);
    ps->transform()->SetPositionAndRotation({6, 2, 3}, Quaternion::Euler(-90, 0, 0));
    return ps;
  };
  ParticleSystem* local = make(ParticleSpace::Local);
  ParticleSystem* world = make(ParticleSpace::World);
  for (ParticleSystem* ps : {local, world}) {
    ps->gravity_modifier = 1;
    ps->Simulate(0.5f);
  }
  const Transform* t = local->transform();
  const Vector3 at = local->WorldPosition(local->particles().at(0), t->position(), t->rotation());
  EXPECT_NEAR(at.x, 6, 1e-4f) << "carried along";
  EXPECT_NEAR(at.y, 2 - 9.81f * 0.5f * 0.5f, 1e-3f) << "falls down the world's axis (one step)";
  EXPECT_NEAR(at.z, 3, 1e-4f);
  EXPECT_LT(local->WorldVelocity(local->particles().at(0), t->rotation()).y, -4.8f);
  const Vector3 stayed = world->WorldPosition(world->particles().at(0), t->position(), t->rotation());
  EXPECT_NEAR(stayed.x, 1, 1e-4f) << "left where it was emitted";
}

// Over its life a particle fades in (no sprite pops in at full strength), blends from the start to the
// end colour under the material's tint, and grows to end_size_factor fast at first.
TEST(ParticleSystem, LookChangesColourAndSizeOverLife) {
  test::TestEngine engine;
  auto* ps = engine.world().CreateGameObject("smoke")->AddComponent<ParticleSystem>();
  ps->start_color = {0.2f, 0.2f, 0.2f, 0.8f};
  ps->end_color = {0.6f, 0.6f, 0.6f, 0.0f};
  ps->material.color = {1, 0.5f, 1, 1};
  ps->end_size_factor = 3;
  ParticleSystem::Particle p;
  p.lifetime = 2;
  p.size = 0.4f;
  const struct {
    float age, red, green, alpha, size;
  } cases[] = {
      {0.0f, 0.2f, 0.1f, 0.0f, 0.4f},     // born: invisible, start size
      {0.2f, 0.24f, 0.12f, 0.72f, 0.552f}, // a tenth in: fully faded in (0.8 blended a tenth towards 0)
      {1.0f, 0.4f, 0.2f, 0.4f, 1.0f},     // halfway: three quarters of the growth done
      {2.0f, 0.6f, 0.3f, 0.0f, 1.2f},     // dead: end colour, end size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    p.age = c.age;
    const ParticleSystem::Look look = ps->LookOf(p);
    EXPECT_NEAR(look.color.r, c.red, 1e-4f);
    EXPECT_NEAR(look.color.g, c.green, 1e-4f);
    EXPECT_NEAR(look.color.a, c.alpha, 1e-4f);
    EXPECT_NEAR(look.size, c.size, 1e-4f);
  }
}
