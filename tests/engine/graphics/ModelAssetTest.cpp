#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/ModelAsset.h"
#include "tests/support/GlbBuilder.h"
#include "tests/support/VecNear.h"

using namespace engine;

namespace {
Vector3 FaceNormal(const Mesh& m, size_t triangle) {
  const Vector3 a = m.positions[m.indices[triangle * 3]], b = m.positions[m.indices[triangle * 3 + 1]],
                c = m.positions[m.indices[triangle * 3 + 2]];
  return Vector3::Cross(b - a, c - a).Normalized();
}
const ModelPart* PartNamed(const ModelAsset& model, const std::string& name) {
  for (const ModelPart& p : model.parts)
    if (p.material.name == name) return &p;
  return nullptr;
}
}  // namespace

// The contract the model files are written to: coordinates as they are (+X right, +Y up, +Z forward),
// glTF's front faces stay front faces, primitives of one material merge into one part, "skin" marks
// the part a skin recolours, and colours arrive in the engine's spaces (base colour as a display
// colour, vertex colours linear).
TEST(ModelAsset, ReadsPartsPerMaterialWithColoursFacesAndBounds) {
  test::GlbBuilder glb;
  const int skin = glb.Material("skin", Color::White());
  const int trim = glb.Material("trim", {0.2140f, 0.0f, 1.0f, 1.0f});  // linear 0.214 is display 0.5
  const std::vector<Color> shaded(4, Color(0.5f, 0.25f, 1.0f, 1.0f));
  glb.Primitive(test::QuadFacingPlusZ(), test::QuadIndices(), skin);
  glb.Primitive(test::QuadFacingPlusZ(), test::QuadIndices(), trim, shaded);
  std::vector<Vector3> raised = test::QuadFacingPlusZ();
  for (Vector3& p : raised) p += Vector3(2, 1, 3);
  glb.Primitive(raised, test::QuadIndices(), trim);
  const auto model = ModelAsset::Parse("models/van.glb", glb.Bytes());

  ASSERT_EQ(model->parts.size(), 2u) << "the two trim primitives are one part";
  const ModelPart* skin_part = PartNamed(*model, "skin");
  const ModelPart* trim_part = PartNamed(*model, "trim");
  ASSERT_TRUE(skin_part && trim_part);
  EXPECT_TRUE(skin_part->skin);
  EXPECT_FALSE(trim_part->skin);
  EXPECT_NEAR(trim_part->material.color.r, 0.5f, 0.01f);
  EXPECT_NEAR(trim_part->material.color.g, 0.0f, 1e-4f);
  EXPECT_NEAR(trim_part->material.color.b, 1.0f, 1e-4f);
  const Mesh& trim_mesh = *trim_part->mesh;
  ASSERT_EQ(trim_mesh.indices.size(), 12u);
  EXPECT_EQ(trim_mesh.colors.front(), shaded[0]);
  EXPECT_EQ(trim_mesh.colors.back(), Color::White()) << "a primitive without colours is white";
  for (size_t t = 0; t < 4; ++t) {
    EXPECT_TRUE(test::VecNear(FaceNormal(trim_mesh, t), Vector3::Forward(), 1e-5f));
    // No normals in the file: the faces are shaded flat.
    EXPECT_TRUE(test::VecNear(trim_mesh.normals[trim_mesh.indices[t * 3]], Vector3::Forward(), 1e-5f));
  }
  EXPECT_TRUE(test::VecNear(model->bounds_min, Vector3(-0.5f, -0.5f, 0), 1e-5f));
  EXPECT_TRUE(test::VecNear(model->bounds_max, Vector3(2.5f, 1.5f, 3), 1e-5f));
}

// A node that mirrors (negative scale) would turn its faces inside out; the loader turns them back, and
// the file's own normals follow the node.
TEST(ModelAsset, BakesNodeTransformsAndKeepsMirroredFacesOutward) {
  test::GlbBuilder glb;
  glb.Primitive(test::QuadFacingPlusZ(), test::QuadIndices(), glb.Material("paint", Color::White()), {},
                std::vector<Vector3>(4, Vector3::Forward()));
  glb.Place({0, 2, 0}, {1, 1, -2});
  const auto model = ModelAsset::Parse("models/mirror.glb", glb.Bytes());
  const Mesh& mesh = *model->parts.at(0).mesh;
  EXPECT_TRUE(test::VecNear(model->bounds_min, Vector3(-0.5f, 1.5f, 0), 1e-5f));
  EXPECT_TRUE(test::VecNear(model->bounds_max, Vector3(0.5f, 2.5f, 0), 1e-5f));
  EXPECT_TRUE(test::VecNear(FaceNormal(mesh, 0), Vector3::Back(), 1e-5f));
  EXPECT_TRUE(test::VecNear(mesh.normals[0], Vector3::Back(), 1e-5f));
}

TEST(ModelAsset, MalformedFilesAreErrorsNamingTheKey) {
  test::GlbBuilder good;
  good.Primitive(test::QuadFacingPlusZ(), test::QuadIndices(), -1);
  const std::string bytes = good.Bytes();
  test::GlbBuilder past_end;
  past_end.Primitive(test::QuadFacingPlusZ(), {0, 1, 7}, -1);
  test::GlbBuilder points;
  points.Primitive(test::QuadFacingPlusZ(), test::QuadIndices(), -1);
  points.DrawLastAsPoints();
  // Counts whose byte span wraps 64 bits: 2^63 indices 4 bytes apart, 2^62 colours 16 apart. Taken
  // at their word the indices are read far past the buffer, and the colours' count times four
  // wraps to a four-float array that 2^62 colours are then written into.
  test::GlbBuilder wrapped_indices;
  wrapped_indices.Primitive(test::QuadFacingPlusZ(), test::QuadIndices(), -1);
  wrapped_indices.ClaimCount("indices", (uint64_t{1} << 63) + 1);
  test::GlbBuilder wrapped_colours;
  wrapped_colours.Primitive(test::QuadFacingPlusZ(), test::QuadIndices(), -1, std::vector<Color>(4, Color::White()));
  wrapped_colours.ClaimCount("COLOR_0", (uint64_t{1} << 62) + 1);
  test::GlbBuilder long_positions;
  long_positions.Primitive(test::QuadFacingPlusZ(), test::QuadIndices(), -1);
  long_positions.ClaimCount("POSITION", 5);
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"not a glTF file", "PK\x03\x04 a zip", "is not a glTF binary"},
      {"cut short", bytes.substr(0, bytes.size() / 2), "is not a glTF binary"},
      {"index past the vertices", past_end.Bytes(), "has an index past its vertices"},
      {"points", points.Bytes(), "has mesh 'body' drawn as points or lines"},
      {"index count past the buffer, wrapping", wrapped_indices.Bytes(), "reads past its buffer in its indices"},
      {"colour count past the buffer, wrapping", wrapped_colours.Bytes(), "reads past its buffer in COLOR_0"},
      {"one position past the buffer", long_positions.Bytes(), "reads past its buffer in POSITION"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ModelAsset::Parse("models/bad.glb", c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("model 'models/bad.glb' "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ModelAsset::Parse("models/good.glb", bytes)->parts.size(), 1u);
}
