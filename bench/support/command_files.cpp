#include "support/command_files.h"

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <utility>

#include "atomic_file.h"
#include "png_writer.h"
#include "support/demo_depth.h"
#include "veldot_host.h"

namespace bench {

namespace {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldot-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

ScratchDirectory& scratch() {
  static ScratchDirectory directory;
  return directory;
}

}  // namespace

std::string scratchPath(const std::string& name) {
  return scratch().path() + "/" + name;
}

const std::string& depthMapFile(int width, int height) {
  static std::map<std::pair<int, int>, std::string> files;
  auto [file, added] = files.try_emplace({width, height});
  if (added) {
    const veldot::host::Image depth = stretchedDemoScene(width, height);
    veldot::host::Picture grey(width, height);
    for (size_t i = 0; i < grey.pixels.size(); ++i) {
      const uint32_t value = depth.pixels[i].r >> 8;
      grey.pixels[i] = veldot::host::rgb(value, value, value);
    }
    file->second =
        scratchPath("depth-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    veldot::image::writeFileAtomically(file->second, veldot::image::encodePng(grey));
  }
  return file->second;
}

}  // namespace bench
