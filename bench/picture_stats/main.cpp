// veldot_picture_stats: what a stereogram shows to one eye and how faithfully it carries its
// depth, measured against its depth map.
//
//   veldot_picture_stats scenes DIR                       the viewer scenes as DIR/NAME.png
//   veldot_picture_stats measure STEREO.png DEPTH.png [render options]
//   veldot_picture_stats table [--scene NAME] [--renderers LIST] [render options]
//                                   every renderer, K = 1 and the default factor or the one given
//                                   (--hidden-surface for doit2 alone)
//   veldot_picture_stats shapes [--scene NAME] [render options]  the same pictures: edge shifts of
//                                                         wide and thin shapes, thin shapes'
//                                                         holes behind the far plane, ghosts
//   veldot_picture_stats ramp [--seeds N]                 ramp smoothness through reveal, by K
//   veldot_picture_stats viewer [--scene NAME] [--renderers LIST] [--seeds N] [render options]
//                                   what a viewer sees, every renderer at its default factor
//                                   (or the one given) and K = 1 over the wider scenes, beside
//                                   random dots and a plain stereogram, as a Markdown table
//
// --seeds N (table, ramp, viewer) averages over N pictures: the command's own and N - 1 whose
// dots are drawn from seeds 1 .. N - 1 (--seed); table then prints each leak figure's mean ±
// spread.
//
// --shaping LIST (hidden, margin, phase, noise; none) renders with only those parts of the
// window shaping, --save DIR keeps the pictures table and shapes render.
//
// Render options are the command's: --renderer, --method, --depth-divisor, --strip-width,
// --levels, --oversample, --view, --invert; measure needs those the stereogram was made with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "band_renderer.h"
#include "picture_measures.h"
#include "shape_measures.h"
#include "stereogram.h"
#include "test_scenes.h"
#include "texture_crops.h"
#include "veldot_host.h"
#include "veldot_image.h"
#include "viewer_scenes.h"
#include "viewer_table.h"
#include "window_shaping.h"

namespace veldot::bench {

namespace {

// --shaping LIST renders through the pipeline's inner call with only the listed parts of the
// window shaping (hidden, margin, phase, noise; none for the plain window of earlier
// versions); hidden is doit2's alone, margin is taken by any renderer.
std::optional<std::string> shapingList;
// --renderers LIST limits table and viewer to the listed ones (doit, doit2, 1, 2, 3; viewer's
// references random and plain too).
std::optional<std::string> rendererList;
// --seeds N: ramp and table average over the command's own picture and N - 1 others whose dots
// and noise are drawn from seeds 1 .. N - 1; table adds each leak figure's spread.
int seedCount = 1;
// --save DIR writes every picture table renders as DIR/SCENE-PICTURE.png, to look at.
std::optional<std::string> saveDirectory;

host::StereogramOptions parseOptions(const std::vector<std::string>& args, std::size_t from,
                                     std::string* scene) {
  host::StereogramOptions options;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--invert") {
      options.invert = true;
      continue;
    }
    if (i + 1 >= args.size()) throw std::invalid_argument(flag + " needs a value");
    const std::string& value = args[++i];
    if (flag == "--renderer")
      options.renderer = value;
    else if (flag == "--method")
      options.method = value;
    else if (flag == "--depth-divisor")
      options.depthDivisor = value;
    else if (flag == "--strip-width")
      options.stripWidth = value;
    else if (flag == "--levels")
      options.levels = value;
    else if (flag == "--oversample")
      options.oversample = value;
    else if (flag == "--view")
      options.view = value;
    else if (flag == "--hidden-surface")
      options.hiddenSurface = value;
    else if (flag == "--scene" && scene)
      *scene = value;
    else if (flag == "--shaping")
      shapingList = value;
    else if (flag == "--renderers")
      rendererList = std::string(",").append(value).append(",");
    else if (flag == "--seeds")
      seedCount = std::max(1, std::stoi(value));
    else if (flag == "--save")
      saveDirectory = value;
    else
      throw std::invalid_argument("unknown option " + flag);
  }
  return options;
}

std::string describe(const host::StereogramPlan& plan) {
  const host::RenderSettings& s = plan.settings;
  std::string name = s.renderer == host::Renderer::kDoit    ? "doit"
                     : s.renderer == host::Renderer::kDoit2 ? "doit2"
                                                            : "method" + std::to_string(s.method);
  return name + " K=" + std::to_string(plan.oversample);
}

void printHeader() {
  std::printf("%-8s %-16s %8s %8s %8s %7s %7s %8s %8s %7s %7s %7s\n", "scene", "picture",
              "contrast", "blended", "same", "grey+", "grey0", "faithful", "visible", "echoes",
              "band", "rest");
}

void printFigures(const std::string& scene, const std::string& picture, const LeakFigures& leak,
                  const DecodeFigures& decode) {
  std::printf(
      "%-8s %-16s %8.3f %8.3f %8.3f %6.1f%% %6.1f%% %7.2f%% %7.2f%% %6.2f%% %6.1f%% %6.1f%%\n",
      scene.c_str(), picture.c_str(), leak.contrast, leak.blended, leak.sameness,
      100 * leak.blendedRaised, 100 * leak.blendedFar, 100 * decode.faithful,
      100 * decode.visibleFaithful, 100 * decode.echoes, 100 * decode.leftBandFaithful,
      100 * decode.restFaithful);
}

// The window shaping --shaping lists, for plan's renderer.
host::WindowShaping listedShaping(const host::StereogramPlan& plan) {
  host::WindowShaping shaping;
  // Hidden-surface levels mean something to doit2 alone.
  shaping.hideSurfaces = shapingList->find("hidden") != std::string::npos &&
                         plan.settings.renderer == host::Renderer::kDoit2;
  // The margin, as in the command, only where the renderer needs one.
  shaping.leftMargin =
      shapingList->find("margin") != std::string::npos && host::leftMarginWidth(plan.settings) > 0;
  shaping.dotPhase = shapingList->find("phase") != std::string::npos;
  shaping.noiseDots = shapingList->find("noise") != std::string::npos;
  return shaping;
}

// plan's stereogram of depth, through the command's own call or, with --shaping, the band
// renderer with the listed shaping; with a dotSeed, the strip's noise dots drawn from
// it.
host::Picture render(const host::StereogramPlan& plan, const host::Image& depth,
                     std::optional<uint64_t> dotSeed = std::nullopt) {
  if (!shapingList && !dotSeed) return host::renderStereogram(plan, depth);
  host::WindowShaping shaping =
      shapingList ? listedShaping(plan)
                  : host::shapingFor(plan.settings, plan.oversample, plan.hiddenSurface);
  if (dotSeed) shaping.dotSeed = *dotSeed;
  const host::KeyStrip key{plan.dots, std::nullopt};
  host::BandRenderer renderer(plan.settings, key, depth.width, depth.height, plan.invert,
                              plan.oversample, shaping);
  host::Picture picture(renderer.width(), depth.height);
  for (int top = 0; top < depth.height; top += renderer.bandHeight()) {
    const int rows = std::min(renderer.bandHeight(), depth.height - top);
    renderer.render(top, rows, &depth.pixels[static_cast<std::size_t>(top) * depth.width],
                    &picture.pixels[static_cast<std::size_t>(top) * picture.width]);
  }
  return picture;
}

struct Rendered {
  host::StereogramPlan plan;
  host::Picture picture;
  std::string name;
};

Rendered renderScene(const std::string& scene, const host::Image& depth,
                     const host::StereogramOptions& options,
                     std::optional<uint64_t> dotSeed = std::nullopt) {
  Rendered made{
      host::planStereogram(options, depth.width, depth.height, std::nullopt, scene), {}, {}};
  made.picture = render(made.plan, depth, dotSeed);
  made.name = describe(made.plan);
  if (shapingList) made.name += " " + *shapingList;
  if (saveDirectory && !dotSeed) {
    std::string file = scene + "-" + made.name;
    for (char& c : file) {
      if (c == ' ' || c == ',' || c == '=') c = '_';
    }
    image::writePng(*saveDirectory + "/" + file + ".png", made.picture);
  }
  return made;
}

// Mean and spread (sample standard deviation) of a figure over the seeds.
struct Spread {
  std::vector<double> values;
  double mean() const {
    double sum = 0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
  }
  double deviation() const {
    const double m = mean();
    double squares = 0;
    for (double v : values) squares += (v - m) * (v - m);
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
  }
};

// The table's row as means over seedCount pictures (the command's and seeds 1 .. N - 1), each
// leak figure with its spread, and the smallest and largest contrast, blended and same.
void measureOverSeeds(const std::string& scene, const host::Image& depth,
                      const host::StereogramOptions& options) {
  Spread contrast, blended, same, faithful, echoes, band, rest;
  std::string name;
  for (int seed = 0; seed < seedCount; ++seed) {
    const Rendered rendered = renderScene(scene, depth, options,
                                          seed == 0 ? std::nullopt : std::optional<uint64_t>(seed));
    name = rendered.name;
    const MadeWith made = madeWith(rendered.plan, depth);
    const LeakFigures leak = measureLeak(rendered.picture, made);
    const DecodeFigures decode = measureDecoding(rendered.picture, made);
    contrast.values.push_back(leak.contrast);
    blended.values.push_back(leak.blended);
    same.values.push_back(leak.sameness);
    faithful.values.push_back(decode.faithful);
    echoes.values.push_back(decode.echoes);
    band.values.push_back(decode.leftBandFaithful);
    rest.values.push_back(decode.restFaithful);
  }
  const auto range = [](const Spread& s) {
    const auto [low, high] = std::minmax_element(s.values.begin(), s.values.end());
    return std::make_pair(*low, *high);
  };
  const auto [cLow, cHigh] = range(contrast);
  const auto [bLow, bHigh] = range(blended);
  const auto [sLow, sHigh] = range(same);
  std::printf(
      "%-8s %-16s %.3f±%.3f %.3f±%.3f %.3f±%.3f %7.2f%% %6.2f%% %6.1f%% %6.1f%%"
      "  range %.3f-%.3f %.3f-%.3f %.3f-%.3f\n",
      scene.c_str(), name.c_str(), contrast.mean(), contrast.deviation(), blended.mean(),
      blended.deviation(), same.mean(), same.deviation(), 100 * faithful.mean(),
      100 * echoes.mean(), 100 * band.mean(), 100 * rest.mean(), cLow, cHigh, bLow, bHigh, sLow,
      sHigh);
  std::fflush(stdout);
}

void measureOne(const std::string& scene, const host::Image& depth,
                const host::StereogramOptions& options) {
  if (seedCount > 1) return measureOverSeeds(scene, depth, options);
  const Rendered rendered = renderScene(scene, depth, options);
  const MadeWith made = madeWith(rendered.plan, depth);
  printFigures(scene, rendered.name, measureLeak(rendered.picture, made),
               measureDecoding(rendered.picture, made));
  std::fflush(stdout);
}

void shapesOne(const std::string& scene, const host::Image& depth,
               const host::StereogramOptions& options) {
  const Rendered rendered = renderScene(scene, depth, options);
  const MadeWith made = madeWith(rendered.plan, depth);
  const ShapeFigures f = measureShapes(decodePicture(rendered.picture, made), made);
  const auto shift = [](double pixels) {
    return std::isnan(pixels) ? std::string("-") : std::to_string(std::lround(pixels));
  };
  std::printf("%-8s %-16s %6s %6s %6s %6s %6.1f%% %6.1f%% %6s %6.1f%% %6.1f%%\n", scene.c_str(),
              rendered.name.c_str(), shift(f.wideLeftShift).c_str(),
              shift(f.wideRightShift).c_str(), shift(f.thinLeftShift).c_str(),
              shift(f.thinRightShift).c_str(), 100 * f.thinLost, 100 * f.thinHoleRows,
              shift(f.thinHoleWidth).c_str(), 100 * f.ghostsRight, 100 * f.ghostsLeft);
  std::fflush(stdout);
}

// Every renderer at K = 1 and the default factor (or the one given) over the scenes.
void everyRenderer(const std::vector<std::string>& args,
                   void (*one)(const std::string&, const host::Image&,
                               const host::StereogramOptions&)) {
  std::string only;
  const host::StereogramOptions given = parseOptions(args, 2, &only);
  for (const TestScene& scene : testScenes()) {
    if (!only.empty() && scene.name != only) continue;
    for (const char* renderer : {"doit", "doit2", "1", "2", "3"}) {
      if (rendererList &&
          rendererList->find(std::string(",").append(renderer).append(",")) == std::string::npos)
        continue;
      for (const bool plain : {true, false}) {
        host::StereogramOptions options = given;
        // Assigned whole strings: GCC 12 misreads assigning a char pointer here (-Wrestrict).
        if (std::strlen(renderer) == 1)
          options.method = std::string(renderer);
        else
          options.renderer = std::string(renderer);
        // --hidden-surface is doit2's alone: the others are measured as they are.
        if (std::string(renderer) != "doit2") options.hiddenSurface.reset();
        // The second row: the default factor, or the one given.
        if (plain) {
          options.oversample = "1";
        } else if (given.oversample == "1" ||
                   host::planStereogram(options, scene.depth.width, scene.depth.height,
                                        std::nullopt, scene.name)
                           .oversample == 1) {
          continue;  // the default factor is 1 (rdsgen's): the first row showed it
        }
        one(scene.name, scene.depth, options);
      }
    }
  }
}

int table(const std::vector<std::string>& args) {
  printHeader();
  everyRenderer(args, measureOne);
  return 0;
}

int shapes(const std::vector<std::string>& args) {
  std::printf("%-8s %-16s %6s %6s %6s %6s %7s %7s %6s %7s %7s\n", "scene", "picture", "wideL",
              "wideR", "thinL", "thinR", "lost", "holes", "hole", "ghostR", "ghostL");
  everyRenderer(args, shapesOne);
  return 0;
}

int measure(const std::vector<std::string>& args) {
  if (args.size() < 4) throw std::invalid_argument("measure STEREO.png DEPTH.png [options]");
  const host::Image stereogram = image::readPicture(args[2]);
  const host::Image depth = image::readPicture(args[3]);
  const host::StereogramOptions options = parseOptions(args, 4, nullptr);
  const host::StereogramPlan plan =
      host::planStereogram(options, depth.width, depth.height, std::nullopt, args[3]);
  if (stereogram.width != plan.width() || stereogram.height != depth.height) {
    throw std::invalid_argument(args[2] + " is not the size these options give for " + args[3]);
  }
  const MadeWith made = madeWith(plan, depth);
  const host::Picture picture = host::eightBitPicture(stereogram);
  printHeader();
  printFigures(args[3], describe(plan), measureLeak(picture, made), measureDecoding(picture, made));
  return 0;
}

int viewer(const std::vector<std::string>& args) {
  ViewerRequest request;
  request.given = parseOptions(args, 2, &request.scene);
  request.renderers = rendererList;
  request.draws = seedCount;
  request.saveDirectory = saveDirectory;
  return viewerTable(request);
}

int scenes(const std::vector<std::string>& args) {
  if (args.size() < 3) throw std::invalid_argument("scenes DIR");
  for (const ViewerScene& scene : viewerScenes()) {
    image::writePng(args[2] + "/" + scene.name + ".png", host::eightBitPicture(scene.depth));
  }
  return 0;
}

// The ramp of docs/picture-statistics.md: nearness rising evenly down a 240 x 120 picture,
// strip 40, revealed; the RMS deviation, in grey values, of each row's mean from the straight
// line fitted to them.
double rampDeviation(const host::StereogramOptions& options, std::optional<uint64_t> dotSeed) {
  host::Image depth(240, 120);
  for (int y = 0; y < depth.height; ++y) {
    const auto value = static_cast<uint16_t>(std::lround((y + 0.5) / depth.height * 65535));
    for (int x = 0; x < depth.width; ++x) depth.at(x, y) = host::Rgba16{value, value, value};
  }
  const host::StereogramPlan plan =
      host::planStereogram(options, depth.width, depth.height, std::nullopt, "ramp");
  const host::Picture picture = render(plan, depth, dotSeed);
  host::Image stereogram(picture.width, picture.height);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const uint32_t c = picture.pixels[i];
    stereogram.pixels[i] = host::Rgba16{static_cast<uint16_t>(host::redOf(c) * 257),
                                        static_cast<uint16_t>(host::greenOf(c) * 257),
                                        static_cast<uint16_t>(host::blueOf(c) * 257)};
  }
  host::RevealOptions reveal;
  reveal.stripWidth = options.stripWidth;
  reveal.renderer = options.renderer;
  reveal.method = options.method;
  reveal.oversample = std::to_string(plan.oversample);
  const host::Picture revealed = host::revealDepth(stereogram, reveal, "ramp");
  // Row means over the columns whose pairs stay inside the row, then a least-squares line.
  std::vector<double> means;
  for (int y = 0; y < revealed.height; ++y) {
    double sum = 0;
    const int columns = revealed.width - 40;
    for (int x = 0; x < columns; ++x) sum += host::redOf(revealed.at(x, y));
    means.push_back(sum / columns);
  }
  const double n = static_cast<double>(means.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < means.size(); ++i) {
    const double x = static_cast<double>(i);
    sx += x, sy += means[i], sxx += x * x, sxy += x * means[i];
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double offset = (sy - slope * sx) / n;
  double squares = 0;
  for (std::size_t i = 0; i < means.size(); ++i) {
    const double miss = means[i] - (offset + slope * static_cast<double>(i));
    squares += miss * miss;
  }
  return std::sqrt(squares / n);
}

int ramp(const std::vector<std::string>& args) {
  const host::StereogramOptions given = parseOptions(args, 2, nullptr);
  std::printf("%-8s", "K");
  for (int factor = 1; factor <= 8; ++factor) std::printf(" %6d", factor);
  std::printf("\n");
  for (const char* renderer : {"doit", "doit2", "1", "2", "3"}) {
    std::printf("%-8s", renderer);
    for (int factor = 1; factor <= 8; ++factor) {
      host::StereogramOptions options = given;
      options.stripWidth = "40";
      if (std::strlen(renderer) == 1)
        options.method = renderer;
      else
        options.renderer = renderer;
      options.oversample = std::to_string(factor);
      try {
        double sum = 0;
        for (int seed = 0; seed < seedCount; ++seed) {
          sum += rampDeviation(options, seed == 0 ? std::nullopt : std::optional<uint64_t>(seed));
        }
        std::printf(" %6.2f", sum / seedCount);
      } catch (const host::Error&) {
        std::printf(" %6s", "-");
      }
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  return 0;
}

}  // namespace

}  // namespace veldot::bench

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  try {
    const std::string mode = args.size() > 1 ? args[1] : "";
    if (mode == "scenes") return veldot::bench::scenes(args);
    if (mode == "measure") return veldot::bench::measure(args);
    if (mode == "table") return veldot::bench::table(args);
    if (mode == "ramp") return veldot::bench::ramp(args);
    if (mode == "shapes") return veldot::bench::shapes(args);
    if (mode == "viewer") return veldot::bench::viewer(args);
    if (mode == "crops") return veldot::bench::textureCrops(args);
    std::fprintf(stderr,
                 "usage: veldot_picture_stats scenes|measure|table|shapes|ramp|viewer|crops ...\n");
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "veldot_picture_stats: %s\n", error.what());
    return 1;
  }
}
