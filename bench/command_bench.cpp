// The command's start-up (`veldot --version`), and the command end to end on the demo scene's
// depth map as a PNG file. Its steps, each timed on
// its own by the wall clock: reading it, rendering the stereogram with the command's defaults in
// this process, and writing it as a PNG (writing waits for the disk). Then the whole
// `veldot render` process, started and waited for, with the defaults, --oversample 1 and
// --method 3, on one job and on every core, then on 2 cores alone (a smaller machine) with 1
// and 2 jobs; each with its peak memory, the command and its workers together. Then the process
// alone on a large picture (12000x8000) and a tall one (4000x30000), whose depth map and
// stereogram held whole would take gigabytes. Pixels are the stereogram's, key strip included
// (the command renders it oversampled, several times as wide).
#include <cstdlib>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "floor_pass.h"
#include "image_reader.h"
#include "png_writer.h"
#include "support/command_files.h"
#include "support/counters.h"
#include "support/cpu_clock.h"
#include "support/process_run.h"
#include "support/registry.h"
#include "support/scene_cache.h"
#include "support/sizes.h"
#include "veldot_host.h"
#include "veldot_workers.h"

namespace bench {

namespace {

namespace host = veldot::host;
namespace image = veldot::image;

host::StereogramPlan defaultPlan(int width, int height) {
  return host::planStereogram({}, width, height, std::nullopt, "depth.png");
}

host::StereogramPlan defaultPlan(const host::Image& depth) {
  return defaultPlan(depth.width, depth.height);
}

// Runs step once per iteration, and beside it the floor over a window of the stereogram's size,
// both by the wall clock.
template <typename Step>
void runStep(benchmark::State& state, const host::StereogramPlan& plan, Step&& step) {
  const BenchWindow& window = sharedScene(SceneKey{Scene::Flat, static_cast<int16_t>(plan.width()),
                                                   static_cast<int16_t>(plan.depthHeight),
                                                   static_cast<int16_t>(kStripWidth), 8});
  double seconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    window.restore();
    const double floorStart = wallSeconds();
    benchmark::DoNotOptimize(benchFloorPass(window.hwnd(), window.hdc()));
    const double start = wallSeconds();
    floorSeconds += start - floorStart;
    const double stepSeconds = step();
    seconds += stepSeconds;
    state.SetIterationTime(stepSeconds);
  }
  reportPixels(state, window.pixelCount(), seconds, floorSeconds);
}

template <typename Work>
double wallTimed(Work&& work) {
  const double start = wallSeconds();
  work();
  return wallSeconds() - start;
}

// The command measured: $VELDOT_BENCH_CLI names another build of it (an earlier one, say), else
// it is the one built here.
std::string commandPath() {
  const char* chosen = std::getenv("VELDOT_BENCH_CLI");
  return chosen != nullptr && chosen[0] != '\0' ? chosen : VELDOT_CLI_PATH;
}

// A build to compare with in the same run ($VELDOT_BENCH_BASELINE_CLI), its cases named
// ".../baseline"; empty when none is given.
std::string baselinePath() {
  const char* chosen = std::getenv("VELDOT_BENCH_BASELINE_CLI");
  return chosen != nullptr ? chosen : "";
}

struct Program {
  std::string path;
  std::string suffix;  // appended to the case's name
};

struct ProcessCase {
  const char* name;
  std::vector<std::string> options;
};
const ProcessCase kProcessCases[] = {
    {"defaults", {}},
    {"oversample1", {"--oversample", "1"}},
    {"method3", {"--method", "3"}},
};

void registerProcessCase(Size size, const ProcessCase& options, int cpus, int jobs,
                         const Program& program = {commandPath(), ""}) {
  const std::string where = cpus > 0 ? "/2cores" : "";
  const std::string name = "command/process/" + size.name() + "/" + options.name + where + "/j" +
                           std::to_string(jobs) + program.suffix;
  registerCase(name, [size, options, cpus, jobs, program](benchmark::State& state) {
    const std::string& file = depthMapFile(size.width, size.height);
    std::vector<std::string> argv = {
        program.path, "render", file, "-o", scratchPath("process.png"), "-j", std::to_string(jobs)};
    argv.insert(argv.end(), options.options.begin(), options.options.end());
    const ProcessRun measured = runProcess(argv, cpus, true);
    if (!measured.succeeded) state.SkipWithError("veldot render failed");
    runStep(state, defaultPlan(size.width, size.height), [&] {
      const ProcessRun run = runProcess(argv, cpus, false);
      if (!run.succeeded) state.SkipWithError("veldot render failed");
      return run.seconds;
    });
    state.counters["peak_mib"] = measured.peakMebibytes;
  });
}

// The process started and waited for, `veldot --version`: what loading the command and its
// shared libraries costs. One "pixel" a run, so that the table's ns/px reads as nanoseconds a
// start.
void registerStartupCase(const Program& program) {
  registerCase("command/startup/version" + program.suffix, [program](benchmark::State& state) {
    const std::vector<std::string> argv = {program.path, "--version"};
    double seconds = 0;
    for (auto _ : state) {
      const ProcessRun run = runProcess(argv, 0, false);
      if (!run.succeeded) state.SkipWithError("veldot --version failed");
      seconds += run.seconds;
    }
    reportPixels(state, 1, seconds);
  });
}

}  // namespace

void registerCommandBenchmarks() {
  const int cores = veldot::workers::availableCores();
  registerStartupCase({commandPath(), ""});
  if (!baselinePath().empty()) {
    // Start-up and the smallest render, on one job and on every core, by the other build too.
    const Program baseline{baselinePath(), "/baseline"};
    registerStartupCase(baseline);
    registerProcessCase(kCommandSizes[0], kProcessCases[0], 0, 1, baseline);
    registerProcessCase(kCommandSizes[0], kProcessCases[0], 0, cores, baseline);
  }
  for (Size size : kCommandSizes) {
    const std::string name = size.name();
    registerCase("command/read/" + name, [size](benchmark::State& state) {
      const std::string& file = depthMapFile(size.width, size.height);
      runStep(state, defaultPlan(image::readImage(file)),
              [&] { return wallTimed([&] { benchmark::DoNotOptimize(image::readImage(file)); }); });
    });
    registerCase("command/render/" + name, [size](benchmark::State& state) {
      const host::Image depth = image::readImage(depthMapFile(size.width, size.height));
      const host::StereogramPlan plan = defaultPlan(depth);
      runStep(state, plan, [&] {
        return wallTimed([&] { benchmark::DoNotOptimize(host::renderStereogram(plan, depth)); });
      });
    });
    registerCase("command/write/" + name, [size](benchmark::State& state) {
      const host::Image depth = image::readImage(depthMapFile(size.width, size.height));
      const host::StereogramPlan plan = defaultPlan(depth);
      const host::Picture stereogram = host::renderStereogram(plan, depth);
      const std::string output = scratchPath("stereogram.png");
      runStep(state, plan, [&] {
        return wallTimed([&] { image::writeFileAtomically(output, image::encodePng(stereogram)); });
      });
    });
  }
  for (Size size : kCommandSizes) {
    for (const ProcessCase& options : kProcessCases) {
      registerProcessCase(size, options, 0, 1);
      registerProcessCase(size, options, 0, cores);
    }
  }
  for (Size size : kCommandSizes) {
    for (const ProcessCase& options : kProcessCases) {
      registerProcessCase(size, options, 2, 1);
      registerProcessCase(size, options, 2, 2);
    }
  }
  for (Size size : kLargeCommandSizes) {
    for (const ProcessCase& options : kProcessCases) {
      registerProcessCase(size, options, 0, 1);
      registerProcessCase(size, options, 0, cores);
    }
  }
  for (Size size : kTallCommandSizes) {
    registerProcessCase(size, kProcessCases[0], 0, 1);
    registerProcessCase(size, kProcessCases[0], 0, cores);
  }
}

}  // namespace bench
