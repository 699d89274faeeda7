// Every way a model or its view can be refused: one line, of the right kind, naming the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/test_models.h"
#include "veldot_depth_sources.h"

namespace {

using depth_test::bytesOf;
using depth_test::Format;
using veldot::depth::Error;
using veldot::depth::ModelView;

// The fields not set here keep ModelView's defaults. The size lies within the limits, so in the
// RefusedModel cases a refusal comes from the file. The height also matters to the ZeroWidth case
// below, whose expected text "0 x 48" quotes it.
ModelView smallView() {
  ModelView view;
  view.width = 64;
  view.height = 48;
  return view;
}

// The cube as binary STL with one coordinate replaced.
std::vector<uint8_t> stlWithCoordinate(float value) {
  std::vector<uint8_t> bytes = depth_test::write(depth_test::cube(), Format::BinaryStl).bytes;
  // Binary STL opens with an 80-byte header and a 4-byte triangle count, and each facet starts
  // with a 12-byte normal. Skipping the 4 bytes of x as well gives offset 84 + 12 + 4 = 100.
  // Copying the raw bytes keeps NaN and infinity exactly as passed in.
  std::memcpy(bytes.data() + 84 + 12 + 4, &value, 4);  // first facet, first vertex, y
  return bytes;
}

// file is a function rather than ready bytes, so a large input is built only when its own test
// runs, not when the parameter list is set up. name becomes the end of the test's name, so it must
// be unique in the suite and hold only letters, digits and underscores.
struct ModelCase {
  const char* name;
  std::function<depth_test::Written()> file;
  Error::Kind kind;
  std::string saying;  // a part of the message
};

class RefusedModel : public testing::TestWithParam<ModelCase> {};

// depthFromModel has to leave by throwing Error: a normal return reaches FAIL, and an exception of
// another type is not caught here, so GoogleTest reports it as a failure.
TEST_P(RefusedModel, SaysWhyInOneLineNamingTheFile) {
  const ModelCase& refused = GetParam();
  const depth_test::Written file = refused.file();
  try {
    veldot::depth::depthFromModel(file.bytes, file.name, smallView());
    FAIL() << "accepted";
  } catch (const Error& error) {
    const std::string message = error.what();
    EXPECT_EQ(error.kind(), refused.kind) << message;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix: the message must open with the file's name, a colon and a space.
    EXPECT_EQ(message.rfind(file.name + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(refused.saying), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// The arguments come in the opposite order to Written's members, which are the bytes and then the
// name. The extension in the name matters for content without a signature, such as binary STL.
depth_test::Written named(const std::string& name, std::vector<uint8_t> bytes) {
  return {std::move(bytes), name};
}

depth_test::Written truncatedStl() {
  std::vector<uint8_t> bytes = depth_test::write(depth_test::cube(), Format::BinaryStl).bytes;
  // Keeps the header and count, three whole facets of 50 bytes and 17 bytes of the fourth, 251
  // bytes in all. The count in the header is untouched and still promises every facet of the cube.
  bytes.resize(84 + 50 * 3 + 17);
  return named("cut.stl", bytes);
}

// A mesh of 4,096 triangles drawn by 5,000 nodes: twenty million triangles from a small file.
depth_test::Written manyInstances() {
  // The offsets 0 to 4999 make one node each, while the mesh is stored once. The 5,000 x 4,096 =
  // 20,480,000 triangles therefore exist only once the nodes are expanded, and it is that number
  // which passes the limit of 10,000,000.
  std::vector<double> offsets;
  for (int i = 0; i < 5000; ++i) offsets.push_back(i);
  return named("crowd.gltf", bytesOf(depth_test::gltfInstances(depth_test::sphere(32), offsets)));
}

// A triangle whose face list declares count entries, in a PLY file of the encoding given.
depth_test::Written plyWithFaceCount(bool binary, const std::string& count) {
  // The body holds three indices whatever count says, so only "3" makes a consistent file. count
  // is text so that the ASCII form can carry a number too long for any integer type; the binary
  // form must fit the 32-bit uint declared in the header.
  std::string text = std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") +
                     " 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                     "property float z\nelement face 1\nproperty list uint int vertex_indices\n"
                     "end_header\n";
  if (!binary)
    return named("long.ply", bytesOf(text + "0 0 0\n1 0 0\n0 1 0\n" + count + " 0 1 2\n"));
  std::vector<uint8_t> bytes = bytesOf(text);
  const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const auto* cornerBytes = reinterpret_cast<const uint8_t*>(corners);
  bytes.insert(bytes.end(), cornerBytes, cornerBytes + sizeof corners);
  // The largest value used is 4294967295, which is 2^32 - 1 and so just fits; a longer count would
  // make std::stoul throw or lose its upper bits in the cast. The integers and floats are appended
  // as they lie in memory, which agrees with the header on a little-endian host.
  const uint32_t entries = static_cast<uint32_t>(std::stoul(count));
  const auto* countBytes = reinterpret_cast<const uint8_t*>(&entries);
  bytes.insert(bytes.end(), countBytes, countBytes + 4);
  for (int index : {0, 1, 2}) {
    const auto* indexBytes = reinterpret_cast<const uint8_t*>(&index);
    bytes.insert(bytes.end(), indexBytes, indexBytes + 4);
  }
  return named("long.ply", bytes);
}

// A triangle's OBJ with count statements of the given kind, each naming a part of its own:
// what Assimp's OBJ reader takes quadratic time and tens of kilobytes a statement over.
depth_test::Written objWithGroupings(const std::string& statement, int count) {
  // Each statement is followed by a face, so no part is left empty, and the running number keeps
  // the names distinct. The flood cases pass 10001, one more than the limit quoted in their
  // expected message.
  std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  for (int i = 0; i < count; ++i) text += statement + " part" + std::to_string(i) + "\nf 1 2 3\n";
  return named("parts.obj", bytesOf(text));
}

// The last argument names each test after its case, as in
// Models/RefusedModel.SaysWhyInOneLineNamingTheFile/Empty. The two geometric cases at the end
// differ: NoExtent puts all three vertices on one point, while EdgeOn's triangle has a size but
// lies in the plane x = 0, so seen along z it shrinks to a line.
INSTANTIATE_TEST_SUITE_P(
    Models, RefusedModel,
    testing::Values(
        ModelCase{"Empty", [] { return named("empty.obj", {}); }, Error::Kind::Input, "empty"},
        ModelCase{"Truncated", truncatedStl, Error::Kind::Input, "not a readable stl model"},
        ModelCase{
            "Malformed",
            [] { return named("bad.ply", bytesOf("ply\nformat ascii 1.0\nelement vertex x\n")); },
            Error::Kind::Input, "not a readable ply model"},
        // Assimp would make room for the entries first: 30 GB for the first, 16 GB the last.
        ModelCase{"PlyListPastTheFile", [] { return plyWithFaceCount(false, "3000"); },
                  Error::Kind::Input, "a list longer than the file"},
        ModelCase{"PlyListCountBeyond64Bits",
                  [] { return plyWithFaceCount(false, std::string(100, '5')); }, Error::Kind::Input,
                  "a list longer than the file"},
        ModelCase{"BinaryPlyListPastTheFile", [] { return plyWithFaceCount(true, "4294967295"); },
                  Error::Kind::Input, "a list longer than the file"},
        ModelCase{"UnknownFormat", [] { return named("notes.txt", bytesOf("hello\n")); },
                  Error::Kind::Input, "not a model veldot reads"},
        ModelCase{"PictureNamedAsModel",
                  [] { return named("photo.obj", bytesOf("\x89PNG\r\n\x1a\nrest")); },
                  Error::Kind::Input, "not a model veldot reads"},
        // A picture's signature wins over a model's name, whatever the picture's kind.
        ModelCase{"JpegNamedAsModel",
                  [] { return named("photo.stl", bytesOf("\xff\xd8\xff\xe0rest of a JPEG")); },
                  Error::Kind::Input, "not a model veldot reads"},
        ModelCase{"GifNamedAsModel", [] { return named("anim.off", bytesOf("GIF89a\x01\0")); },
                  Error::Kind::Input, "not a model veldot reads"},
        ModelCase{"TiffNamedAsModel",
                  [] { return named("scan.ply", bytesOf(std::string("II*\0\x08\0", 6))); },
                  Error::Kind::Input, "not a model veldot reads"},
        ModelCase{"OffVertexCountBeyondTheLimit",
                  [] { return named("many.off", bytesOf("OFF\n99999999999 1 0\n")); },
                  Error::Kind::Input, "more than 30000000 vertices"},
        ModelCase{"MaterialFlood", [] { return objWithGroupings("usemtl", 10001); },
                  Error::Kind::Input, "more than 10000 usemtl, o and g statements"},
        ModelCase{"GroupFlood", [] { return objWithGroupings("g", 10001); }, Error::Kind::Input,
                  "more than 10000 usemtl, o and g statements"},
        ModelCase{
            "OnlyLines",
            [] { return named("lines.obj", bytesOf("v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n")); },
            Error::Kind::Input, "no triangles"},
        ModelCase{"NotANumber", [] { return named("nan.stl", stlWithCoordinate(std::nanf(""))); },
                  Error::Kind::Input, "not a finite number"},
        ModelCase{"Infinite",
                  [] {
                    // Infinity needs a case apart from NaN: it equals itself, so a check that
                    // compares a value with itself would find only NaN.
                    return named("inf.stl",
                                 stlWithCoordinate(std::numeric_limits<float>::infinity()));
                  },
                  Error::Kind::Input, "not a finite number"},
        ModelCase{"TooManyTriangles", manyInstances, Error::Kind::Input, "more than 10000000"},
        ModelCase{"ExternalBufferUpward",
                  [] {
                    // The expected text includes the path, so the message must repeat the URI just
                    // as the model gives it.
                    return named("up.gltf", bytesOf(depth_test::gltfWithBufferUri(
                                                depth_test::cube(), "../../etc/passwd", 144)));
                  },
                  Error::Kind::Input, "needs another file (../../etc/passwd)"},
        ModelCase{"ExternalBufferBeside",
                  [] {
                    // A plain neighbouring name is refused too, so the refusal does not hinge on
                    // the path leading out of the model's directory.
                    return named("beside.gltf", bytesOf(depth_test::gltfWithBufferUri(
                                                    depth_test::cube(), "cube.bin", 144)));
                  },
                  Error::Kind::Input, "needs another file"},
        ModelCase{
            "NoExtent",
            [] { return named("point.obj", bytesOf("v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n")); },
            Error::Kind::Input, "no extent"},
        ModelCase{"EdgeOn",
                  [] { return named("edge.obj", bytesOf("v 0 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n")); },
                  Error::Kind::Input, "covers no pixel"}),
    [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

// The same files with the count their lists hold are drawn, ASCII and binary.
TEST(PlyLists, ThatFitTheFileAreRead) {
  // Apart from the count, these are the same files as the refused ones, which shows that the count
  // alone causes those refusals.
  for (bool binary : {false, true}) {
    const depth_test::Written file = plyWithFaceCount(binary, "3");
    EXPECT_NO_THROW(veldot::depth::depthFromModel(file.bytes, file.name, smallView()))
        << (binary ? "binary" : "ascii");
  }
}

// change edits a valid view in place, so whatever it leaves alone stays acceptable and the refusal
// can be traced to the fields it sets.
struct ViewCase {
  const char* name;
  std::function<void(ModelView&)> change;
  std::string saying;
};

class RefusedView : public testing::TestWithParam<ViewCase> {};

TEST_P(RefusedView, IsAUsageErrorBeforeTheModelIsRead) {
  ModelView view = smallView();
  GetParam().change(view);
  // The bytes are not a model: the view is checked first.
  try {
    veldot::depth::depthFromModel(bytesOf("junk"), "m.obj", view);
    FAIL() << "accepted";
  } catch (const Error& error) {
    // The kind is what proves the order of the checks: had the junk bytes been read first, the
    // error would be of kind Input.
    EXPECT_EQ(error.kind(), Error::Kind::Usage) << error.what();
    EXPECT_NE(std::string(error.what()).find(GetParam().saying), std::string::npos) << error.what();
  }
}

// 16385 is one past the longest side. 16384 x 16384 passes the limit on each side, so only the
// limit on the total, here 268,435,456 pixels, can refuse it. NaN has its own perspective case
// because it compares false with both 1 and 170, so a check for values outside the range would let
// it through.
INSTANTIATE_TEST_SUITE_P(
    Views, RefusedView,
    testing::Values(
        ViewCase{"ZeroWidth", [](ModelView& v) { v.width = 0; }, "picture size 0 x 48"},
        ViewCase{"SideTooLong", [](ModelView& v) { v.height = 16385; }, "outside 1 to 16384"},
        ViewCase{"TooManyPixels", [](ModelView& v) { v.width = v.height = 16384; }, "pixels"},
        ViewCase{"RotationNotANumber", [](ModelView& v) { v.rotateY = std::nan(""); },
                 "not a finite number"},
        ViewCase{"PerspectiveTooNarrow", [](ModelView& v) { v.perspectiveDegrees = 0.5; },
                 "1 to 170 degrees"},
        ViewCase{"PerspectiveTooWide", [](ModelView& v) { v.perspectiveDegrees = 171; },
                 "1 to 170 degrees"},
        ViewCase{"PerspectiveNotANumber", [](ModelView& v) { v.perspectiveDegrees = std::nan(""); },
                 "1 to 170 degrees"}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// Three vertices have the indices 0 to 2, so 3 is the first one out of range. The message counts
// from one: triangle 0 is reported as triangle 1, and index 3 as vertex 4.
TEST(RefusedMesh, IndexPastTheVertices) {
  veldot::depth::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.triangles = {{0, 1, 3}};
  try {
    veldot::depth::depthFromMesh(mesh, "mesh", smallView());
    FAIL() << "accepted";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), Error::Kind::Input);
    EXPECT_STREQ(error.what(), "mesh: triangle 1 names vertex 4 of 3");
  }
}

}  // namespace

namespace {

// Triangles that each span the whole picture: 1000 of them at 4096 x 4096 are 15 billion pixel
// tests, minutes of drawing from a file of a few kilobytes.
TEST(RefusedDrawing, TrianglesCoveringThePictureManyTimesOverAreRefusedBeforeDrawing) {
  // The faces take turns between the two halves of one square, split along the diagonal from
  // vertex 1 to vertex 3. Each half covers half the square, but its bounding box is the whole of
  // it.
  const auto layers = [](int count) {
    std::string text = "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n";
    for (int i = 0; i < count; ++i) text += i % 2 == 0 ? "f 1 2 3\n" : "f 1 3 4\n";
    return bytesOf(text);
  };
  ModelView view;
  view.width = 4096;
  view.height = 4096;
  try {
    veldot::depth::depthFromModel(layers(1000), "layers.obj", view);
    FAIL() << "drawn";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), Error::Kind::Input);
    // Only the opening of the message is compared, so the figures after it can change without
    // breaking the test.
    EXPECT_EQ(std::string(error.what()).rfind("layers.obj: drawing the model would test more", 0),
              0u)
        << error.what();
  }
  // The same triangles in a picture small enough are drawn.
  view.width = view.height = 256;
  // At most 600 x 256 x 256, about 39 million pixel tests, against more than ten billion above.
  // The two calls together show that the refusal weighs triangles and picture size together.
  const veldot::depth::DepthMap map =
      veldot::depth::depthFromModel(layers(600), "layers.obj", view);
  // Pixels are stored row by row, so this is column 128 of row 128, beside the middle of the
  // picture, where the fitted square must be. Background would be 0.
  EXPECT_GT(map.nearness[128 * 256 + 128], 0);
}

}  // namespace
