/*
 * Makes the input pictures on demand and hands out paths in one scratch directory. depthMapFile()
 * writes a PNG the first time a size is asked for and afterwards returns the remembered path. The
 * directory and what is in it go when the static object holding its path is destroyed.
 */
#include "support/command_files.h"

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "veldot_host.h"
#include "veldot_image.h"

namespace bench {

namespace {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldot-bench-XXXXXX").string();
    // mkdtemp fills in the X's in place, hence the writable string. On failure path_ stays empty,
    // and the destructor then removes nothing.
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
  // Made on first use, so a run that needs no files creates no directory.
  static ScratchDirectory directory;
  return directory;
}

}  // namespace

std::string scratchPath(const std::string& name) {
  return scratch().path() + "/" + name;
}

const std::string& depthMapFile(int width, int height) {
  static std::map<std::pair<int, int>, std::string> files;
  // Map entries do not move when others are added, so the returned reference stays valid.
  auto [file, added] = files.try_emplace({width, height});
  if (added) {
    // Written a row at a time, so a tall picture never stands whole in the benchmark's memory.
    const veldot::host::Image scene = veldot::host::demoScene();
    file->second =
        scratchPath("depth-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    veldot::image::PngFile out(file->second);
    out.begin(width, height);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
      const int sourceY = static_cast<int>(int64_t{y} * scene.height / height);
      for (int x = 0; x < width; ++x) {
        const int sourceX = static_cast<int>(int64_t{x} * scene.width / width);
        // Keeps the high byte of the 16-bit value: 0xFFFF becomes 255.
        const uint32_t value = scene.at(sourceX, sourceY).r >> 8;
        row[static_cast<size_t>(x)] = veldot::host::rgb(value, value, value);
      }
      out.write(row.data(), 1);
    }
    out.commit();
  }
  return file->second;
}

}  // namespace bench
