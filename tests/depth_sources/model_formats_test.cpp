// The same cube written in every format the library reads gives the same depth map, and the kind
// of a file is told from its content where the format has a signature.
#include <gtest/gtest.h>

#include "support/test_models.h"
#include "veldot_depth_sources.h"

namespace {

using depth_test::Format;
using veldot::depth::DepthMap;
using veldot::depth::ModelView;

class CubeInEachFormat : public testing::TestWithParam<Format> {};

TEST_P(CubeInEachFormat, DrawsAsTheMeshItself) {
  ModelView view;
  view.width = 160;
  view.height = 100;
  view.rotateX = 30;
  view.rotateY = -20;
  const DepthMap expected = veldot::depth::depthFromMesh(depth_test::cube(), "cube", view);
  const depth_test::Written file = depth_test::write(depth_test::cube(), GetParam(), "cube");
  ASSERT_TRUE(veldot::depth::looksLikeModel(file.bytes, file.name));
  const DepthMap map = veldot::depth::depthFromModel(file.bytes, file.name, view);
  ASSERT_EQ(map.width, expected.width);
  ASSERT_EQ(map.height, expected.height);
  // The files hold float coordinates (the mesh double), which may move a pixel centre across an
  // edge or a nearness by a step.
  int differing = 0;
  for (std::size_t i = 0; i < map.nearness.size(); ++i) {
    if (std::abs(map.nearness[i] - expected.nearness[i]) > 1) ++differing;
  }
  EXPECT_LE(differing, 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, CubeInEachFormat,
                         testing::Values(Format::Obj, Format::BinaryStl, Format::AsciiStl,
                                         Format::Ply, Format::Off, Format::Gltf, Format::Glb),
                         [](const testing::TestParamInfo<Format>& info) {
                           return depth_test::formatName(info.param);
                         });

TEST(SceneNodes, EachInstanceIsDrawnWhereItsNodePutsIt) {
  // Two cubes, the second 4 along x: an outline 6 x 2, scaled by 20 into 126 x 60 less the margin
  // of 3 (120 x 54), so two squares of 40 pixels with 40 between them, rows 10 to 49.
  ModelView view;
  view.width = 126;
  view.height = 60;
  const std::string json = depth_test::gltfInstances(depth_test::cube(), {0, 4});
  const DepthMap map = veldot::depth::depthFromModel(depth_test::bytesOf(json), "two.gltf", view);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 126; ++x) {
      const bool inside = y >= 10 && y < 50 && ((x >= 3 && x < 43) || (x >= 83 && x < 123));
      ASSERT_EQ(map.at(x, y), inside ? 65535 : 0) << x << ", " << y;
    }
  }
}

struct KindCase {
  const char* name;
  std::string content;
  std::string fileName;
  bool model;
};

class ModelKind : public testing::TestWithParam<KindCase> {};

TEST_P(ModelKind, ToldFromContentThenExtension) {
  const KindCase& kind = GetParam();
  EXPECT_EQ(veldot::depth::looksLikeModel(depth_test::bytesOf(kind.content), kind.fileName),
            kind.model);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ModelKind,
    testing::Values(
        KindCase{"ObjByContent", "# a comment\n\nv 0 0 0\n", "shape.txt", true},
        KindCase{"PlyByContent", "ply\nformat ascii 1.0\n", "shape", true},
        KindCase{"OffByContent", "OFF\n3 1 0\n", "shape.dat", true},
        KindCase{"ColourOffByContent", "COFF\n3 1 0\n", "shape", true},
        KindCase{"GltfByContent", " {\"asset\":{\"version\":\"2.0\"}}", "shape.json", true},
        KindCase{"GlbByContent", std::string("glTF\2\0\0\0", 8), "shape.bin", true},
        KindCase{"AsciiStlByContent", "solid shape\n", "shape", true},
        // Binary STL has no signature: its extension tells.
        KindCase{"BinaryStlByExtension", std::string(84, '\0'), "shape.STL", true},
        KindCase{"BinaryStlWithoutExtension", std::string(84, '\0'), "shape.bin", false},
        KindCase{"PngNamedAsModel", "\x89PNG\r\n\x1a\n", "shape.obj", false},
        KindCase{"PnmNamedAsModel", "P6\n2 2\n255\n", "shape.ply", false},
        KindCase{"TextNamedAsText", "hello\n", "notes.txt", false},
        KindCase{"ExtensionOfADirectoryOnly", "hello\n", "models.obj/notes", false}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
