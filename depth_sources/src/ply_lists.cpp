/*
 * Walks a PLY body in the order its elements and properties are declared, only to test each list's
 * count against the bytes that remain. No values are kept. The ASCII walk steps by words and the
 * binary one by byte sizes. Both throw for a list that cannot fit and return quietly at other
 * damage, which also ends the check for the rest of the body.
 */
#include "ply_lists.h"

#include <charconv>
#include <cstdint>

#include "veldot_depth_sources.h"

namespace veldot::depth {

namespace {

[[noreturn]] void failList(const std::string& name) {
  throw Error(Error::Kind::Input,
              name + ": not a readable ply model (a list longer than the file)");
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The words of an ASCII body, one at a time.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  // The next word, or empty at the end.
  std::string_view next() {
    while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    const std::size_t start = at_;
    while (at_ < text_.size() && !isSpace(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }
  // Counted from the end of the last word, so the space before the next word is included.
  std::size_t left() const { return text_.size() - at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

void checkAscii(std::string_view body, const std::vector<PlyElement>& elements,
                const std::string& name) {
  Words words(body);
  for (const PlyElement& element : elements) {
    for (std::size_t i = 0; i < element.count; ++i) {
      for (const PlyProperty& property : element.properties) {
        const std::string_view word = words.next();
        if (word.empty()) return;
        if (!property.list) continue;
        uint64_t count = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), count);
        // Beyond 64 bits is too long for any file (Assimp's parsing wraps such a count round).
        if (error == std::errc::result_out_of_range) failList(name);
        // A count such as 3x or -1 ends the check without an error. The out-of-range test has to
        // come first, or a count of too many digits would slip out here as well.
        if (error != std::errc{} || end != word.data() + word.size()) return;
        // n entries take n words and the n spaces before them.
        if (count > words.left() / 2) failList(name);
        // The entries are stepped over so that the next property starts at its own word.
        for (uint64_t k = 0; k < count; ++k) {
          if (words.next().empty()) return;
        }
      }
    }
  }
}

// Puts the most significant byte first: the bytes 01 02 give 258 in big-endian order and 513 in
// little-endian. The caller makes sure that the bytes are there.
uint64_t countAt(std::string_view body, std::size_t at, int bytes, bool bigEndian) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    const auto byte = static_cast<unsigned char>(body[at + (bigEndian ? i : bytes - 1 - i)]);
    value = value << 8 | byte;
  }
  return value;
}

// at never passes the end of body, because each step is tested first; the subtractions from
// body.size() therefore cannot wrap.
void checkBinary(std::string_view body, bool bigEndian, const std::vector<PlyElement>& elements,
                 const std::string& name) {
  std::size_t at = 0;
  for (const PlyElement& element : elements) {
    // An element of fixed-size values only (the vertices, as a rule) is passed over whole.
    std::size_t fixedBytes = 0;
    for (const PlyProperty& property : element.properties) {
      const bool fixed = !property.list && property.itemBytes > 0;
      // SIZE_MAX marks an element that cannot be skipped whole, and once set it stays set for the
      // remaining properties.
      fixedBytes = fixed && fixedBytes != SIZE_MAX ? fixedBytes + property.itemBytes : SIZE_MAX;
    }
    if (fixedBytes != SIZE_MAX) {
      // Dividing avoids a product that could overflow: with 100 bytes left and 12 a vertex, at
      // most 8 fit. An element without properties takes no bytes and must not reach the division.
      if (fixedBytes != 0 && element.count > (body.size() - at) / fixedBytes) return;
      at += element.count * fixedBytes;
      continue;
    }
    for (std::size_t i = 0; i < element.count; ++i) {
      for (const PlyProperty& property : element.properties) {
        // A value of unknown size cannot be stepped over, so the walk ends. This also keeps a zero
        // out of the division below.
        if (property.itemBytes == 0 || (property.list && property.countBytes == 0)) return;
        if (!property.list) {
          if (body.size() - at < static_cast<std::size_t>(property.itemBytes)) return;
          at += static_cast<std::size_t>(property.itemBytes);
          continue;
        }
        if (body.size() - at < static_cast<std::size_t>(property.countBytes)) return;
        const uint64_t count = countAt(body, at, property.countBytes, bigEndian);
        at += static_cast<std::size_t>(property.countBytes);
        // With 20 bytes left and 4-byte items, a count of 5 passes and 6 fails.
        if (count > (body.size() - at) / static_cast<std::size_t>(property.itemBytes)) {
          failList(name);
        }
        at += static_cast<std::size_t>(count) * static_cast<std::size_t>(property.itemBytes);
      }
    }
  }
}

}  // namespace

// Takes both the plain and the sized type names. The 0 for an unknown name is what stops the
// binary walk.
int plyTypeBytes(std::string_view type) {
  if (type == "char" || type == "uchar" || type == "int8" || type == "uint8") return 1;
  if (type == "short" || type == "ushort" || type == "int16" || type == "uint16") return 2;
  if (type == "int" || type == "uint" || type == "int32" || type == "uint32" || type == "float" ||
      type == "float32") {
    return 4;
  }
  if (type == "double" || type == "float64") return 8;
  return 0;
}

// The byte sizes in elements matter only to the binary encodings; for ASCII just the counts and
// the list flags are used.
void checkPlyLists(std::string_view body, PlyEncoding encoding,
                   const std::vector<PlyElement>& elements, const std::string& name) {
  if (encoding == PlyEncoding::kAscii) {
    checkAscii(body, elements, name);
  } else {
    checkBinary(body, encoding == PlyEncoding::kBinaryBigEndian, elements, name);
  }
}

}  // namespace veldot::depth
