// Assimp 5.2's PLY reader makes room for a list's entries as its count says before it reads
// them: a face whose count was 35555... in a file of 300 bytes asked for 30 GB. So each list's
// count is held to what is left of the file first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veldot::depth {

struct PlyProperty {
  bool list = false;
  int countBytes = 0;  // a list's count, in a binary file: 1, 2 or 4; 0 for a type not known
  int itemBytes = 0;   // a value: 1, 2, 4 or 8; 0 for a type not known
};

struct PlyElement {
  std::size_t count = 0;
  std::vector<PlyProperty> properties;
};

enum class PlyEncoding { kAscii, kBinaryLittleEndian, kBinaryBigEndian };

// The bytes of a value of the PLY type named (char, uchar, int16, float64, ...), 0 for any other.
int plyTypeBytes(std::string_view type);

// Throws an input Error naming name when a list in body (the bytes after end_header) declares
// more entries than the rest of the file could hold. Anything else wrong with the body, a
// file cut short or a word that is not a number, is left for Assimp to report.
void checkPlyLists(std::string_view body, PlyEncoding encoding,
                   const std::vector<PlyElement>& elements, const std::string& name);

}  // namespace veldot::depth
