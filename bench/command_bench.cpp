// The command end to end on the demo scene's depth map as a PNG file: reading it, rendering the
// stereogram with the command's defaults, and writing it as a PNG, each timed on its own by the
// wall clock (writing waits for the disk), and the whole `veldot render` process, timed and its
// peak memory (resident set) taken from the kernel's account of the child. Pixels are the
// stereogram's, key strip included (the command renders it oversampled, several times as wide).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "floor_pass.h"
#include "support/command_files.h"
#include "support/counters.h"
#include "support/cpu_clock.h"
#include "support/registry.h"
#include "support/scene_cache.h"
#include "support/sizes.h"
#include "veldot_host.h"
#include "veldot_image.h"

extern char** environ;

namespace bench {

namespace {

namespace host = veldot::host;
namespace image = veldot::image;

// The plan `veldot render` makes with its defaults: black and white dots, its oversampling.
host::StereogramPlan planFor(int width, int height) {
  return host::planStereogram({}, width, height, std::nullopt, "depth");
}

// Runs step once per iteration, and beside it the floor over a window of the stereogram's size,
// both by the wall clock.
template <typename Step>
void runStep(benchmark::State& state, int depthWidth, int depthHeight, Step&& step) {
  const host::StereogramPlan plan = planFor(depthWidth, depthHeight);
  const BenchWindow& window =
      sharedScene(SceneKey{Scene::Flat, static_cast<int16_t>(plan.width()),
                           static_cast<int16_t>(plan.height()), kStripWidth, 8});
  double seconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    window.restore();
    const double floorStart = wallSeconds();
    benchmark::DoNotOptimize(benchFloorPass(window.hwnd(), window.hdc()));
    const double start = wallSeconds();
    floorSeconds += start - floorStart;
    step();
    const double stepSeconds = wallSeconds() - start;
    seconds += stepSeconds;
    state.SetIterationTime(stepSeconds);
  }
  reportPixels(state, window.pixelCount(), seconds, floorSeconds);
}

// Runs `veldot render depth -o output`; its exit status, and its peak resident set in kilobytes
// into peakKilobytes. $VELDOT_BENCH_CLI names another build of the command to measure (an
// earlier one, say), else it is the one built here.
int runCommand(const std::string& depth, const std::string& output, long* peakKilobytes) {
  const char* chosen = std::getenv("VELDOT_BENCH_CLI");
  std::string program = chosen != nullptr && chosen[0] != '\0' ? chosen : VELDOT_CLI_PATH;
  std::string subcommand = "render";
  std::string option = "-o";
  std::string in = depth;
  std::string out = output;
  char* argv[] = {program.data(), subcommand.data(), in.data(), option.data(), out.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  *peakKilobytes = usage.ru_maxrss;
  return status;
}

// The whole process, by the wall clock, with its peak memory ("peak_mib", the most of any run).
void runProcess(benchmark::State& state, Size size) {
  const std::string& file = depthMapFile(size.width, size.height);
  const std::string output = scratchPath("process.png");
  const host::StereogramPlan plan = planFor(size.width, size.height);
  double seconds = 0;
  long peak = 0;
  for (auto _ : state) {
    const double start = wallSeconds();
    long kilobytes = 0;
    if (runCommand(file, output, &kilobytes) != 0) state.SkipWithError("veldot render failed");
    const double stepSeconds = wallSeconds() - start;
    seconds += stepSeconds;
    state.SetIterationTime(stepSeconds);
    peak = std::max(peak, kilobytes);
  }
  reportPixels(state, int64_t{plan.width()} * plan.height(), seconds);
  state.counters["peak_mib"] = static_cast<double>(peak) / 1024;
}

}  // namespace

void registerCommandBenchmarks() {
  for (Size size : kCommandSizes) {
    const std::string name = size.name();
    registerCase("command/read/" + name, [size](benchmark::State& state) {
      const std::string& file = depthMapFile(size.width, size.height);
      runStep(state, size.width, size.height,
              [&] { benchmark::DoNotOptimize(image::readPicture(file)); });
    });
    registerCase("command/render/" + name, [size](benchmark::State& state) {
      const host::Image depth = image::readPicture(depthMapFile(size.width, size.height));
      const host::StereogramPlan plan = planFor(size.width, size.height);
      runStep(state, size.width, size.height,
              [&] { benchmark::DoNotOptimize(host::renderStereogram(plan, depth)); });
    });
    registerCase("command/write/" + name, [size](benchmark::State& state) {
      const host::Image depth = image::readPicture(depthMapFile(size.width, size.height));
      const host::Picture stereogram =
          host::renderStereogram(planFor(size.width, size.height), depth);
      const std::string output = scratchPath("stereogram.png");
      runStep(state, size.width, size.height, [&] { image::writePng(output, stereogram); });
    });
    registerCase("command/process/" + name,
                 [size](benchmark::State& state) { runProcess(state, size); });
  }
  for (Size size : kTallCommandSizes) {
    registerCase("command/process/" + size.name(),
                 [size](benchmark::State& state) { runProcess(state, size); });
  }
}

}  // namespace bench
