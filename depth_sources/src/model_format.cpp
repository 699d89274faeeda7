/*
 * Settles a file's model format from at most its first 512 bytes and its name, in a fixed order of
 * precedence. A picture signature rules the file out, an stl extension then wins outright,
 * recognised content comes next, and any other extension is the last resort. The yes-or-no test at
 * the end runs the same decision, so the two cannot disagree.
 */
#include "model_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

#include "veldot_depth_sources.h"

namespace veldot::depth {

namespace {

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of being read past its end.
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Only a dot after the last slash counts: "dir/Part.OBJ" gives "obj", while "a.b/model" gives an
// empty string, which matches no format.
std::string lowerExtension(const std::string& name) {
  const auto dot = name.find_last_of('.');
  const auto slash = name.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = name.substr(dot + 1);
  // std::tolower is undefined for negative values other than EOF, so each char passes through
  // unsigned char first.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The signature of a picture veldot reads (PNG, PNM and PFM, JPEG, GIF, WebP, TIFF): such a file
// is a picture whatever its name says.
bool isPicture(std::string_view head) {
  // The TIFF signatures hold a zero byte, so they carry an explicit length of 4; as a plain
  // literal "MM\0*" would end at the zero and match anything starting with "MM".
  if (startsWith(head, "\x89PNG") || startsWith(head, "\xff\xd8\xff") ||
      startsWith(head, "GIF87a") || startsWith(head, "GIF89a") ||
      startsWith(head, std::string_view("II*\0", 4)) ||
      startsWith(head, std::string_view("II+\0", 4)) ||
      startsWith(head, std::string_view("MM\0*", 4)) ||
      startsWith(head, std::string_view("MM\0+", 4))) {
    return true;
  }
  // RIFF is a container for other kinds of data too, so the form type at bytes 8 to 11 decides.
  // The size test keeps substr(8, 4) from throwing on a short head.
  if (startsWith(head, "RIFF") && head.size() >= 12 && head.substr(8, 4) == "WEBP") return true;
  const bool netpbm = head.size() >= 2 && head[0] == 'P' &&
                      ((head[1] >= '1' && head[1] <= '7') || head[1] == 'F' || head[1] == 'f');
  // The whitespace after the two characters is required, so a text whose first word merely begins
  // with "P1" is not taken for a picture.
  return netpbm && head.size() >= 3 && isSpace(head[2]);
}

// The first word of the first line that is neither blank nor a # comment.
std::string_view firstStatement(std::string_view head) {
  // Each round skips whitespace, then one comment up to its newline, which the next round skips as
  // whitespace. A head of nothing but blanks and comments gives an empty word.
  std::size_t at = 0;
  while (at < head.size()) {
    while (at < head.size() && isSpace(head[at])) ++at;
    if (at < head.size() && head[at] == '#') {
      while (at < head.size() && head[at] != '\n') ++at;
      continue;
    }
    break;
  }
  std::size_t end = at;
  while (end < head.size() && !isSpace(head[end])) ++end;
  return head.substr(at, end - at);
}

std::optional<ModelFormat> formatFromContent(std::string_view head) {
  if (startsWith(head, "glTF")) return ModelFormat::Glb;
  if (startsWith(head, "ply\n") || startsWith(head, "ply\r")) return ModelFormat::Ply;
  const std::string_view statement = firstStatement(head);
  // OFF and its variants: COFF, NOFF, STCNOFF, 4OFF, nOFF...
  if (statement.size() >= 3 && statement.size() <= 8 &&
      statement.substr(statement.size() - 3) == "OFF") {
    // This is wider than what readOff accepts: "4OFF" is classed as OFF here, and readOff then
    // refuses it with a message about the keyword.
    return ModelFormat::Off;
  }
  // Only the first character is compared, since JSON needs no space after the brace and the word
  // may run on, as in {"asset":
  if (startsWith(statement, "{")) return ModelFormat::Gltf;
  if (statement == "solid") return ModelFormat::Stl;
  static constexpr std::array<std::string_view, 9> kObjStatements{"v", "vn",     "vt",     "f", "o",
                                                                  "g", "mtllib", "usemtl", "s"};
  if (std::find(kObjStatements.begin(), kObjStatements.end(), statement) != kObjStatements.end()) {
    return ModelFormat::Obj;
  }
  return std::nullopt;
}

std::optional<ModelFormat> formatFromExtension(const std::string& extension) {
  if (extension == "obj") return ModelFormat::Obj;
  if (extension == "stl") return ModelFormat::Stl;
  if (extension == "ply") return ModelFormat::Ply;
  if (extension == "gltf") return ModelFormat::Gltf;
  if (extension == "glb") return ModelFormat::Glb;
  if (extension == "off") return ModelFormat::Off;
  return std::nullopt;
}

}  // namespace

std::optional<ModelFormat> modelFormat(const std::vector<uint8_t>& bytes, const std::string& name) {
  // With no bytes the head is empty, no signature matches, and the extension alone decides.
  const std::size_t headLength = std::min<std::size_t>(bytes.size(), 512);
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()), headLength);
  if (isPicture(head)) return std::nullopt;
  // A binary STL file starts with an 80-byte header that may say anything, "solid" included: its
  // extension decides before the content does.
  const std::optional<ModelFormat> byExtension = formatFromExtension(lowerExtension(name));
  if (byExtension == ModelFormat::Stl) return byExtension;
  // Content outranks the name here: bytes starting with "glTF" in a file named a.obj give Glb.
  if (const auto byContent = formatFromContent(head)) return byContent;
  return byExtension;
}

const char* extensionOf(ModelFormat format) {
  switch (format) {
    case ModelFormat::Obj:
      return "obj";
    case ModelFormat::Stl:
      return "stl";
    case ModelFormat::Ply:
      return "ply";
    case ModelFormat::Gltf:
      return "gltf";
    case ModelFormat::Glb:
      return "glb";
    case ModelFormat::Off:
      return "off";
  }
  // Reached only for a value outside the enumerators, which a cast can produce.
  return "";
}

bool looksLikeModel(const std::vector<uint8_t>& bytes, const std::string& name) {
  return modelFormat(bytes, name).has_value();
}

}  // namespace veldot::depth
