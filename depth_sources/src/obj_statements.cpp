/*
 * Splits the OBJ text into lines and counts those whose first word opens a group, object or
 * material, throwing as soon as the limit is passed. importModel calls it before Assimp gets the
 * bytes.
 */
#include "obj_statements.h"

#include <string_view>

#include "veldot_depth_sources.h"

namespace veldot::depth {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Whether line's first word is usemtl, o or g.
bool isGrouping(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && isBlank(line[at])) ++at;
  // A carriage return ends the word too, so a bare "g" in a file with CRLF line ends still counts.
  std::size_t end = at;
  while (end < line.size() && !isBlank(line[end]) && line[end] != '\r') ++end;
  const std::string_view word = line.substr(at, end - at);
  return word == "usemtl" || word == "o" || word == "g";
}

}  // namespace

void checkObjStatements(const std::vector<uint8_t>& bytes, const std::string& name) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  int count = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // The count rises only for grouping lines: number 10000 passes and number 10001 throws.
    if (isGrouping(text.substr(start, end - start)) && ++count > kMaxObjGroupings) {
      throw Error(Error::Kind::Input,
                  name + ": the OBJ model has more than " + std::to_string(kMaxObjGroupings) +
                      " usemtl, o and g statements; veldot reads up to " +
                      std::to_string(kMaxObjGroupings) + " (merge its groups or materials)");
    }
    start = end + 1;
  }
}

}  // namespace veldot::depth
