// libFuzzer target over the depth sources' model path: any bytes, named with one of the model
// formats' extensions (chosen by the first byte) and seen from a view the second byte picks,
// through Assimp and the rasteriser into a small picture, which bounds the work a call can do.
// A call either gives a depth map of the asked size or fails with one line naming the file, of
// the input kind; anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "veldot_depth_sources.h"

namespace {

using veldot::depth::Error;

const char* const kNames[] = {"input.obj",  "input.stl", "input.ply",
                              "input.gltf", "input.glb", "input.off"};

veldot::depth::ModelView viewOf(uint8_t choice) {
  veldot::depth::ModelView view;
  view.width = 48 + (choice & 7);
  view.height = 32 + (choice >> 3 & 3);
  view.rotateX = (choice & 0x20) ? 30 : 0;
  view.rotateY = (choice & 0x40) ? -75 : 0;
  if (choice & 0x80) view.perspectiveDegrees = 60;
  return view;
}

}  // namespace

// Assimp 5.2's readers leak the part of a scene they had built when they give up halfway (a
// truncated ASCII STL file leaks its mesh): small, bounded by the input, and in the system's
// library, out of reach. Leaks of anything allocated from this program's own code still count.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libassimp.so\n";
}

// Without the table of suppressions used after every leak check.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string name = kNames[data[0] % 6];
  const veldot::depth::ModelView view = viewOf(data[1]);
  const std::vector<uint8_t> bytes(data + 2, data + size);
  try {
    const veldot::depth::DepthMap map = veldot::depth::depthFromModel(bytes, name, view);
    FUZZ_CHECK(map.width == view.width && map.height == view.height, "a %dx%d map for %dx%d",
               map.width, map.height, view.width, view.height);
    FUZZ_CHECK(map.nearness.size() == static_cast<size_t>(map.width) * map.height,
               "%zu samples for %dx%d", map.nearness.size(), map.width, map.height);
    bool drawn = false;
    for (uint16_t value : map.nearness) {
      FUZZ_CHECK(value == 0 || value >= view.base, "a model pixel at %u below the base %u", value,
                 view.base);
      drawn = drawn || value != 0;
    }
    FUZZ_CHECK(drawn, "a depth map with nothing drawn");
  } catch (const Error& error) {
    const std::string message = error.what();
    FUZZ_CHECK(error.kind() == Error::Kind::Input, "a usage error: %s", message.c_str());
    FUZZ_CHECK(message.rfind(name + ": ", 0) == 0, "failure not naming the file: %s",
               message.c_str());
    FUZZ_CHECK(message.find('\n') == std::string::npos, "a message of more than one line: %s",
               message.c_str());
  }
  return 0;
}
