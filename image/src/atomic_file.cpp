/*
 * An OutputFile opened, filled and committed in one call; an exception skips commit().
 */
#include "atomic_file.h"

#include "output_file.h"

namespace veldot::image {

void writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  OutputFile file(path);
  file.write(bytes.data(), bytes.size());
  file.commit();
}

}  // namespace veldot::image
