/*
 * Builds small meshes with known geometry and writes them as model files in memory, so that
 * readers can be compared with the mesh they should recover. write picks the encoder for a format
 * and pairs its bytes with a file name. The glTF forms share one buffer layout and one JSON text:
 * gltfBuffer lays out the data, gltfWithBufferUri describes it, and the two must change together.
 * gltfInstances then edits that JSON by searching for exact pieces of it. Nothing is kept between
 * calls.
 */
#include "support/test_models.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>

namespace depth_test {

namespace {

// Appends the value's bytes in the machine's own order, which is the order STL and GLB want on a
// little-endian machine. The type decides the field's width, so callers cast or name the type
// explicitly.
template <typename T>
void append(std::vector<uint8_t>& out, T value) {
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  out.insert(out.end(), raw, raw + sizeof(T));
}

// The cross product of the two edges leaving the first corner, scaled to length 1. It points to
// the side from which the corners run counter-clockwise: the cube's triangle 4, 5, 7 has edges (2,
// 0, 0) and (2, 2, 0), giving (0, 0, 4) and then (0, 0, 1).
std::array<double, 3> normalOf(const Mesh& mesh, const std::array<uint32_t, 3>& t) {
  const auto& a = mesh.vertices[t[0]];
  const auto& b = mesh.vertices[t[1]];
  const auto& c = mesh.vertices[t[2]];
  const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
  std::array<double, 3> n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  const double length = std::hypot(n[0], n[1], n[2]);
  // A triangle without area gets a zero normal; dividing by its length would write NaN into the
  // file.
  for (double& x : n) x = length > 0 ? x / length : 0;
  return n;
}

std::string obj(const Mesh& mesh) {
  std::ostringstream out;
  // 17 significant digits are enough to read back the same double.
  out.precision(17);
  out << "# written by the depth source tests\no model\n";
  for (const auto& v : mesh.vertices) out << "v " << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
  for (const auto& t : mesh.triangles) {
    // OBJ counts vertices from 1, the mesh from 0.
    out << "f " << t[0] + 1 << ' ' << t[1] + 1 << ' ' << t[2] + 1 << '\n';
  }
  return out.str();
}

std::vector<uint8_t> binaryStl(const Mesh& mesh) {
  // The header is exactly 80 bytes, padded with spaces. Its text must not begin with "solid", the
  // word that opens an ASCII STL file.
  std::vector<uint8_t> out(80, ' ');
  std::memcpy(out.data(), "binary stl from the depth source tests", 38);
  append(out, static_cast<uint32_t>(mesh.triangles.size()));
  for (const auto& t : mesh.triangles) {
    for (double x : normalOf(mesh, t)) append(out, static_cast<float>(x));
    for (uint32_t index : t) {
      // STL has no shared vertices, so every corner is written out in full. With the normal and
      // the two closing bytes a facet takes 12 + 36 + 2 = 50 bytes, and the cube's file 84 + 12 *
      // 50 = 684.
      for (double x : mesh.vertices[index]) append(out, static_cast<float>(x));
    }
    append(out, uint16_t{0});
  }
  return out;
}

std::string asciiStl(const Mesh& mesh) {
  std::ostringstream out;
  // Nine significant digits are enough to read back the same float.
  out.precision(9);
  out << "solid model\n";
  for (const auto& t : mesh.triangles) {
    const auto n = normalOf(mesh, t);
    out << " facet normal " << n[0] << ' ' << n[1] << ' ' << n[2] << "\n  outer loop\n";
    for (uint32_t index : t) {
      const auto& v = mesh.vertices[index];
      out << "   vertex " << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
    }
    out << "  endloop\n endfacet\n";
  }
  out << "endsolid model\n";
  return out.str();
}

std::string ply(const Mesh& mesh) {
  std::ostringstream out;
  out.precision(17);
  // The counts in the header tell a reader how many lines belong to each element, so they must
  // match the two loops below.
  out << "ply\nformat ascii 1.0\nelement vertex " << mesh.vertices.size()
      << "\nproperty double x\nproperty double y\nproperty double z\nelement face "
      << mesh.triangles.size() << "\nproperty list uchar int vertex_indices\nend_header\n";
  for (const auto& v : mesh.vertices) out << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
  for (const auto& t : mesh.triangles) out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
  return out.str();
}

std::string off(const Mesh& mesh) {
  std::ostringstream out;
  out.precision(17);
  // The third number is the edge count, written as 0 because the mesh keeps no edges.
  out << "OFF\n" << mesh.vertices.size() << ' ' << mesh.triangles.size() << " 0\n";
  for (const auto& v : mesh.vertices) out << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
  for (const auto& t : mesh.triangles) out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
  return out.str();
}

// A 12-byte header, then a JSON chunk and a binary chunk, each led by its length and type. Chunks
// are padded to a multiple of 4 bytes, JSON with spaces so that it still parses and binary data
// with zeros.
std::vector<uint8_t> glb(const Mesh& mesh) {
  std::vector<uint8_t> buffer = gltfBuffer(mesh);
  // The empty URI leaves the buffer without one, which in a GLB means its data is the binary
  // chunk. The length passed is the one before padding.
  std::string json = gltfWithBufferUri(mesh, "", static_cast<int>(buffer.size()));
  while (json.size() % 4 != 0) json += ' ';
  while (buffer.size() % 4 != 0) buffer.push_back(0);
  std::vector<uint8_t> out;
  append(out, uint32_t{0x46546C67});  // "glTF"
  append(out, uint32_t{2});
  // The whole file's length, the header and both 8-byte chunk heads included, so it can be worked
  // out only after the padding.
  append(out, static_cast<uint32_t>(12 + 8 + json.size() + 8 + buffer.size()));
  append(out, static_cast<uint32_t>(json.size()));
  append(out, uint32_t{0x4E4F534A});  // "JSON"
  out.insert(out.end(), json.begin(), json.end());
  append(out, static_cast<uint32_t>(buffer.size()));
  append(out, uint32_t{0x004E4942});  // "BIN\0"
  out.insert(out.end(), buffer.begin(), buffer.end());
  return out;
}

}  // namespace

Mesh cube() {
  Mesh mesh;
  for (int i = 0; i < 8; ++i) {
    // The bits of the index choose the signs of x, y and z: vertex 5, binary 101, is (1, -1, 1).
    mesh.vertices.push_back({(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 1.0 : -1.0});
  }
  // Faces as corner quads (counter-clockwise seen from outside), each split in two.
  const uint32_t quads[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5},
                                {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
  for (const auto& q : quads) {
    // Both halves share the diagonal from q[0] to q[2] and keep the quad's direction: 4, 5, 7, 6
    // becomes 4, 5, 7 and 4, 7, 6.
    mesh.triangles.push_back({q[0], q[1], q[2]});
    mesh.triangles.push_back({q[0], q[2], q[3]});
  }
  return mesh;
}

Mesh tetrahedron() {
  Mesh mesh;
  // The base is lopsided, one corner at x = 1 and two at x = -1, so a wrong turn or a swapped axis
  // changes the picture.
  mesh.vertices = {{0, 0, 1}, {1, 0, -1}, {-1, 1, -1}, {-1, -1, -1}};
  mesh.triangles = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}};
  return mesh;
}

// A unit sphere of bands from the top pole (y = 1) to the bottom one, with twice as many segments
// around. It has 4 * bands * bands triangles, 4,096 for 32 bands, counting those at the poles that
// collapse to next to no area.
Mesh sphere(int bands) {
  Mesh mesh;
  const int segments = 2 * bands;
  // One more ring than bands, and the poles are full rings of coinciding vertices, so that the
  // index formula below holds for every ring.
  for (int band = 0; band <= bands; ++band) {
    const double latitude = std::numbers::pi / 2 - std::numbers::pi * band / bands;
    for (int segment = 0; segment < segments; ++segment) {
      const double longitude = 2 * std::numbers::pi * segment / segments;
      mesh.vertices.push_back({std::cos(latitude) * std::sin(longitude), std::sin(latitude),
                               std::cos(latitude) * std::cos(longitude)});
    }
  }
  auto at = [&](int band, int segment) {
    // The remainder joins the last segment to the first vertex of its ring instead of running on
    // into the next ring.
    return static_cast<uint32_t>(band * segments + segment % segments);
  };
  for (int band = 0; band < bands; ++band) {
    for (int segment = 0; segment < segments; ++segment) {
      mesh.triangles.push_back(
          {at(band, segment), at(band + 1, segment), at(band + 1, segment + 1)});
      mesh.triangles.push_back(
          {at(band, segment), at(band + 1, segment + 1), at(band, segment + 1)});
    }
  }
  return mesh;
}

std::string base64(const std::vector<uint8_t>& bytes) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Bytes missing from the last group count as 0 here and show as '=' below. The single byte 77
    // gives the digits 19 and 16, so "TQ==".
    const uint32_t a = bytes[i], b = i + 1 < bytes.size() ? bytes[i + 1] : 0,
                   c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const uint32_t triple = (a << 16) | (b << 8) | c;
    out += kDigits[(triple >> 18) & 63];
    out += kDigits[(triple >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(triple >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[triple & 63] : '=';
  }
  return out;
}

std::vector<uint8_t> bytesOf(const std::string& text) {
  // Takes the string's full length, so zero bytes inside it survive, and a byte such as 0x89 keeps
  // its value even where char is signed.
  return {text.begin(), text.end()};
}

// Positions first as three floats each, then the indices as 32-bit integers: 96 + 144 = 240 bytes
// for the cube. gltfWithBufferUri computes its offsets from this order.
std::vector<uint8_t> gltfBuffer(const Mesh& mesh) {
  std::vector<uint8_t> out;
  for (const auto& v : mesh.vertices) {
    for (double x : v) append(out, static_cast<float>(x));
  }
  for (const auto& t : mesh.triangles) {
    for (uint32_t index : t) append(out, index);
  }
  return out;
}

std::string gltfWithBufferUri(const Mesh& mesh, const std::string& uri, int byteLength) {
  float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
  for (const auto& v : mesh.vertices) {
    for (int axis = 0; axis < 3; ++axis) {
      // Narrowed to float before comparing, so that the bounds equal the values stored in the
      // buffer. A mesh without vertices would leave the starting values, low above high.
      low[axis] = std::min(low[axis], static_cast<float>(v[axis]));
      high[axis] = std::max(high[axis], static_cast<float>(v[axis]));
    }
  }
  const std::size_t positionBytes = mesh.vertices.size() * 12;
  std::ostringstream out;
  out.precision(9);
  // Accessor 0 reads the positions as floats (5126) and accessor 1 the indices as unsigned 32-bit
  // integers (5125). The second view begins where the positions end, at byte 96 for the cube.
  out << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
      << R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0},)"
      << R"("indices":1}]}],"accessors":[{"bufferView":0,"componentType":5126,"count":)"
      << mesh.vertices.size() << R"(,"type":"VEC3","min":[)" << low[0] << ',' << low[1] << ','
      << low[2] << "],\"max\":[" << high[0] << ',' << high[1] << ',' << high[2]
      << R"(]},{"bufferView":1,"componentType":5125,"count":)" << mesh.triangles.size() * 3
      << R"(,"type":"SCALAR"}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)"
      << positionBytes << R"(},{"buffer":0,"byteOffset":)" << positionBytes << R"(,"byteLength":)"
      << mesh.triangles.size() * 12 << R"(}],"buffers":[{)";
  if (!uri.empty()) out << R"("uri":")" << uri << R"(",)";
  // Written as the caller gives it, not worked out from the mesh.
  out << R"("byteLength":)" << byteLength << "}]}";
  return out.str();
}

std::string gltfInstances(const Mesh& mesh, const std::vector<double>& offsets) {
  const std::vector<uint8_t> buffer = gltfBuffer(mesh);
  std::string json =
      gltfWithBufferUri(mesh, "data:application/octet-stream;base64," + base64(buffer),
                        static_cast<int>(buffer.size()));
  std::ostringstream nodes, roots;
  nodes << R"("nodes":[)";
  roots << R"("scenes":[{"nodes":[)";
  // Offsets 0 and 4 give two nodes that share mesh 0, moved along x by 0 and 4, and a scene that
  // lists nodes 0 and 1.
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    nodes << (i ? "," : "") << R"({"mesh":0,"translation":[)" << offsets[i] << ",0,0]}";
    roots << (i ? "," : "") << i;
  }
  nodes << "]";
  roots << "]}]";
  auto replace = [&](const std::string& from, const std::string& to) {
    // The text searched for must match gltfWithBufferUri's output to the character. If it is not
    // found, std::string::replace throws std::out_of_range, so a change there shows up at once.
    json.replace(json.find(from), from.size(), to);
  };
  replace(R"("nodes":[{"mesh":0}])", nodes.str());
  replace(R"("scenes":[{"nodes":[0]}])", roots.str());
  return json;
}

// Both STL forms get the same extension, so only the content tells them apart.
Written write(const Mesh& mesh, Format format, const std::string& stem) {
  switch (format) {
    case Format::Obj:
      return {bytesOf(obj(mesh)), stem + ".obj"};
    case Format::BinaryStl:
      return {binaryStl(mesh), stem + ".stl"};
    case Format::AsciiStl:
      return {bytesOf(asciiStl(mesh)), stem + ".stl"};
    case Format::Ply:
      return {bytesOf(ply(mesh)), stem + ".ply"};
    case Format::Off:
      return {bytesOf(off(mesh)), stem + ".off"};
    case Format::Gltf: {
      const std::vector<uint8_t> buffer = gltfBuffer(mesh);
      // The data URI carries the buffer inside the JSON, so the file needs no other.
      return {
          bytesOf(gltfWithBufferUri(mesh, "data:application/octet-stream;base64," + base64(buffer),
                                    static_cast<int>(buffer.size()))),
          stem + ".gltf"};
    }
    case Format::Glb:
      return {glb(mesh), stem + ".glb"};
  }
  // Reached only by a value outside the enum; the result then has no bytes and no name.
  return {};
}

// The results serve as parameterised test names, so they must stay unique and free of spaces and
// punctuation.
std::string formatName(Format format) {
  switch (format) {
    case Format::Obj:
      return "Obj";
    case Format::BinaryStl:
      return "BinaryStl";
    case Format::AsciiStl:
      return "AsciiStl";
    case Format::Ply:
      return "Ply";
    case Format::Off:
      return "Off";
    case Format::Gltf:
      return "Gltf";
    case Format::Glb:
      return "Glb";
  }
  return "";
}

}  // namespace depth_test
