// Depth maps made from 3D models and from text, for hosts that turn them into stereograms.
// Nothing here prints or exits: every failure is a veldot::depth::Error.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldot::depth {

// A depth map: nearness per pixel, row-major, top row first; 0 is the far plane (background),
// 65535 the nearest.
struct DepthMap {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> nearness;  // width * height entries

  uint16_t at(int x, int y) const { return nearness[static_cast<std::size_t>(y) * width + x]; }
};

// Why a call failed: Usage for a view or option outside what is accepted, Input for a file
// (model or font) that cannot be used. The message is one line and names the file.
class Error : public std::runtime_error {
 public:
  enum class Kind { Usage, Input };
  Error(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The largest picture either source makes: each side at most kMaxSide, and at most kMaxPixels
// in all, so that the working buffers stay within a few hundred megabytes.
inline constexpr int kMaxSide = 16384;
inline constexpr long long kMaxPixels = 32LL * 1024 * 1024;
// The largest model accepted: the file's size, and its triangles once every instance of every
// mesh is counted. Both are checked before anything of that size is allocated.
inline constexpr std::size_t kMaxModelBytes = 256u * 1024 * 1024;
inline constexpr std::size_t kMaxTriangles = 10'000'000;

// How a model is seen. The model's coordinates: x right, y up, z toward the viewer. It is
// rotated about the fixed axes through its bounding box's centre, first by rotateX about x, then
// rotateY about y, then rotateZ about z (degrees, counter-clockwise looking from the positive
// axis toward the origin), then projected along -z, orthographically unless perspectiveDegrees is
// given, and scaled and centred so that its outline fills the picture less a margin of
// marginFor(width, height) pixels on each side of the limiting dimension.
struct ModelView {
  int width = 1280;
  int height = 800;
  double rotateX = 0;
  double rotateY = 0;
  double rotateZ = 0;
  // The camera's full viewing angle, 1 to 170 degrees: the camera stands on the z axis at
  // r / sin(angle / 2) from the centre, r being half the bounding box's diagonal, so the whole
  // model lies in front of it; wider angles give stronger perspective.
  std::optional<double> perspectiveDegrees;
  // The nearness of the model's farthest point; its nearest is 65535, the background 0. Depth in
  // between is linear in the distance from the camera plane. The default, 1/8 of the range, keeps
  // the model's back clear of the background.
  uint16_t base = 8192;
};

// A triangle mesh already in memory: three vertex indices per triangle, in either winding.
struct Mesh {
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::array<uint32_t, 3>> triangles;
};

// The margin each source leaves around what it draws: 1/20 of the smaller side, rounded.
int marginFor(int width, int height);

// The depth map of a model file's bytes: OBJ, STL (ASCII or binary), PLY, glTF, GLB or OFF. The
// format comes from the content where it tells, else from name's extension; name also names the
// file in messages. Only these bytes are read: a model that needs another file (an external glTF
// buffer, an OBJ material library) is refused or read without it. Every mesh of the scene is
// drawn with its node transforms; points and lines are ignored.
DepthMap depthFromModel(const std::vector<uint8_t>& bytes, const std::string& name,
                        const ModelView& view);

// The depth map of a mesh, as depthFromModel draws a model; name names it in messages.
DepthMap depthFromMesh(const Mesh& mesh, const std::string& name, const ModelView& view);

// Whether bytes, named name, are one of the model formats above: by the content where it tells
// (PLY, OFF, glTF and GLB headers, ASCII STL, OBJ statements), by the extension otherwise (binary
// STL has no signature). Pictures (PNG, PNM) are never taken for models.
bool looksLikeModel(const std::vector<uint8_t>& bytes, const std::string& name);

inline constexpr const char* kDefaultFontPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// How text is drawn: lines (split at '\n') centred one under another, as large as fits the
// picture less marginFor(width, height) on each side unless pixelSize is given. A pixel belongs
// to a glyph when the font's anti-aliased coverage there is at least half: the glyphs' faces are
// exactly flat, with no fringe of partial heights.
struct TextView {
  int width = 1280;
  int height = 800;
  std::string fontPath = kDefaultFontPath;
  // The nearness of the glyphs' faces; the background is 0.
  uint16_t nearness = 65535;
  // The width in pixels of a ramp at the glyphs' edges: a glyph pixel at distance d (pixel
  // centre to the nearest background pixel centre) has nearness * min(1, (d - 0.5) / bevel).
  // 0: no ramp.
  int bevel = 0;
  // The font's em size in pixels; default: the largest at which the text fits.
  std::optional<int> pixelSize;
};

// The depth map of UTF-8 text drawn with a TrueType or OpenType font.
DepthMap depthFromText(const std::string& utf8, const TextView& view);

}  // namespace veldot::depth
