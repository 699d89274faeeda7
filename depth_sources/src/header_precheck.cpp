/*
 * Walks the raw bytes of PLY and GLB models and throws an input Error at the first declaration
 * that does not hold up; other formats pass untouched. For PLY it reads the header line by line,
 * gathering the encoding and each element's count and property sizes, then gives these to
 * checkPlyLists with the bytes after the header. For GLB it hops from chunk to chunk by their
 * declared lengths. The format must have been detected beforehand, since neither walk looks at the
 * file's signature.
 */
#include "header_precheck.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "ply_lists.h"
#include "veldot_depth_sources.h"

namespace veldot::depth {

namespace {

// Elements a header may declare: vertices and faces each within the triangle limit's reach, and
// never more than the file has bytes (every element takes at least one).
constexpr std::size_t kMaxElements = 3 * kMaxTriangles;
// A header longer than this is not one.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

[[noreturn]] void failHeader(const std::string& name, const std::string& format,
                             const std::string& what) {
  throw Error(Error::Kind::Input, name + ": not a readable " + format + " model (" + what + ")");
}

// Splits text into whitespace-separated words.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The whole word has to be the number: "12" gives 12, while "12x", "-1" or a value too large for
// size_t returns false, and the caller then reports the header line as malformed.
bool parseCount(std::string_view word, std::size_t& count) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), count);
  return error == std::errc{} && end == word.data() + word.size();
}

void checkCount(std::size_t count, std::size_t fileBytes, const std::string& name,
                const std::string& format) {
  if (count > kMaxElements) {
    throw Error(Error::Kind::Input, name + ": the " + format + " header declares " +
                                        std::to_string(count) + " elements, too many to draw");
  }
  if (count > fileBytes) failHeader(name, format, "declares more elements than the file holds");
}

void precheckPly(std::string_view text, const std::string& name) {
  std::size_t at = 0, lineNumber = 0;
  std::optional<PlyEncoding> encoding;
  std::vector<PlyElement> elements;
  while (true) {
    const std::size_t end = text.find('\n', at);
    // end counts from the start of the file, so the limit is on the header as a whole, not on one
    // line. Together with the missing newline case it makes the loop end on every input.
    if (end == std::string_view::npos || end > kMaxHeaderBytes) {
      failHeader(name, "ply", "the header has no end_header line");
    }
    const std::vector<std::string_view> words = wordsOf(text.substr(at, end - at));
    at = end + 1;
    ++lineNumber;
    if (lineNumber == 1) continue;  // "ply", checked by the format's detection
    if (words.empty() || words[0] == "comment" || words[0] == "obj_info") continue;
    if (words[0] == "end_header") break;
    // Once encoding is set, a second format line no longer matches here and falls through to the
    // malformed error below.
    if (words[0] == "format" && words.size() == 3 && !encoding) {
      if (words[1] == "ascii") encoding = PlyEncoding::kAscii;
      if (words[1] == "binary_little_endian") encoding = PlyEncoding::kBinaryLittleEndian;
      if (words[1] == "binary_big_endian") encoding = PlyEncoding::kBinaryBigEndian;
      if (!encoding) failHeader(name, "ply", "unknown format " + std::string(words[1]));
      continue;
    }
    std::size_t count = 0;
    if (words[0] == "element" && words.size() == 3 && parseCount(words[2], count)) {
      checkCount(count, text.size(), name, "ply");
      elements.push_back(PlyElement{count, {}});
      continue;
    }
    if (words[0] == "property" && words.size() == 3) {
      if (!elements.empty())
        elements.back().properties.push_back({false, 0, plyTypeBytes(words[1])});
      continue;
    }
    if (words[0] == "property" && words.size() == 5 && words[1] == "list") {
      if (!elements.empty()) {
        elements.back().properties.push_back(
            {true, plyTypeBytes(words[2]), plyTypeBytes(words[3])});
      }
      continue;
    }
    failHeader(name, "ply", "header line " + std::to_string(lineNumber) + " is malformed");
  }
  if (!encoding) failHeader(name, "ply", "the header has no format line");
  // at now stands just past the newline of end_header, on the first byte of the elements' data.
  checkPlyLists(text.substr(at), *encoding, elements, name);
}

uint32_t littleEndian32(std::string_view text, std::size_t at) {
  uint32_t value = 0;
  // Goes from the highest byte down, so the bytes 14 00 00 00 (hex) give 20 on any machine.
  // Without the cast a byte above 127 could be sign-extended and overwrite the higher bits.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(text[at + i]);
  return value;
}

// The binary glTF container: its length, and each chunk's (version 2) or the JSON content's
// (version 1), within the file. Assimp allocates what they say before reading.
void precheckGlb(std::string_view text, const std::string& name) {
  if (text.size() < 20) failHeader(name, "glb", "the file is shorter than a GLB header");
  const uint32_t version = littleEndian32(text, 4);
  const uint32_t length = littleEndian32(text, 8);
  if (version != 1 && version != 2) {
    failHeader(name, "glb", "GLB version " + std::to_string(version));
  }
  // The lower bound also keeps the unsigned length - 20 below from wrapping round. A length
  // shorter than the file is accepted, and what follows it is not examined.
  if (length > text.size() || length < 20) {
    failHeader(name, "glb", "the header's length does not match the file");
  }
  if (version == 1) {
    if (littleEndian32(text, 12) > length - 20) failHeader(name, "glb", "content past the file");
    return;
  }
  for (std::size_t at = 12; at < length;) {
    if (length - at < 8) failHeader(name, "glb", "a chunk header past the file");
    const uint32_t chunk = littleEndian32(text, at);
    // The test above has shown that 8 bytes remain, so this subtraction cannot wrap. With length
    // 100, the chunk at 12 may hold up to 80 bytes, which puts at exactly on 100 and ends the
    // loop. An empty chunk still moves at by 8.
    if (chunk > length - at - 8) failHeader(name, "glb", "a chunk past the file");
    at += 8 + static_cast<std::size_t>(chunk);
  }
}

}  // namespace

void precheckHeader(ModelFormat format, const std::vector<uint8_t>& bytes,
                    const std::string& name) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (format == ModelFormat::Ply) precheckPly(text, name);
  if (format == ModelFormat::Glb) precheckGlb(text, name);
}

}  // namespace veldot::depth
