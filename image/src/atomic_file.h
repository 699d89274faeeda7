// Writing a file so that it appears whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldot::image {

// Writes bytes to a temporary file beside path (path + ".tmp.XXXXXX"), flushes it to disk and
// renames it onto path. A file already at path keeps its contents until the rename and lends
// the new one its permissions; a new file gets 0666 less the umask. On any failure the
// temporary file is removed, path is left as it was, and an input Error names path
// and the system's reason.
void writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace veldot::image
