/*
 * Prints a Markdown table of how each renderer's pictures measure up, scene by scene, beside two
 * reference textures. For every row a picture is drawn several times with different seeds, each
 * drawing becomes a vector of figures, and the vectors are reduced to a mean and spread per cell.
 * A figure that doesn't apply is NaN from the moment it is measured until its cell is printed as a
 * dash. Table rows go to standard output, while progress and errors go to standard error, so the
 * table can be redirected alone.
 */
#include "viewer_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "beside_shapes.h"
#include "picture_measures.h"
#include "plain_stereogram.h"
#include "ramp_smoothness.h"
#include "texture_measures.h"
#include "veldot_image.h"
#include "viewer_scenes.h"

namespace veldot::bench {

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();  // a figure with no meaning

// Every figure of one picture; kNone where the picture has none (random dots decode to nothing).
enum Figure {
  // These values index a Figures vector, so kFigureCount has to stay last: it sizes the vector.
  kRuns,
  kLongestRun,
  kContrastWave,
  kBlurred,
  kRowDeviation,
  kRowStep,
  kLeakContrast,
  kLeakBlended,
  kLeakSame,
  kBesideContrast,
  kBesideBlended,
  kBesideSame,
  kKeyRewrite,
  kFaithful,
  kVisible,
  kEchoes,
  kRampRms,
  kRampStep,
  kFigureCount
};

using Figures = std::vector<double>;

// Mean and sample standard deviation of each figure over the draws.
class Draws {
 public:
  // Each vector must hold kFigureCount entries, since mean and spread index it unchecked.
  void add(const Figures& figures) { draws_.push_back(figures); }
  // A NaN in one draw makes the whole mean NaN, so a figure shows only if every draw had it. With
  // no draws the result is 0 / 0, also NaN.
  double mean(Figure f) const {
    double sum = 0;
    for (const Figures& d : draws_) sum += d[f];
    return sum / static_cast<double>(draws_.size());
  }
  // Divides by one less than the number of draws, as they are a sample of the possible seeds. A
  // single draw has no spread, and NaN tells cell to leave out the ± part.
  double spread(Figure f) const {
    if (draws_.size() < 2) return kNone;
    const double m = mean(f);
    double squares = 0;
    for (const Figures& d : draws_) squares += (d[f] - m) * (d[f] - m);
    return std::sqrt(squares / static_cast<double>(draws_.size() - 1));
  }

 private:
  std::vector<Figures> draws_;
};

// One figure's cell text: the mean in the given format (scaled), then ±spread over the draws.
std::string cell(const Draws& draws, Figure f, const char* format, double scale = 1) {
  // The format must take exactly one double. With "%.1f%%" and scale 100, a mean of 0.035 and a
  // spread of 0.002 print as 3.5%±0.2%.
  const double mean = draws.mean(f);
  if (std::isnan(mean)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, format, scale * mean);
  std::string out = text;
  const double spread = draws.spread(f);
  if (!std::isnan(spread)) {
    std::snprintf(text, sizeof text, format, scale * spread);
    out += std::string("±") + text;
  }
  return out;
}

// The twelve columns here must match those in printRow in number and order; several of them hold
// two or three figures.
void printHeader() {
  std::printf(
      "| Scene | Picture | runs ≥ 8 px (longest) | contrast wave | blurred std | row means std / "
      "largest step | raised vs far (contrast / blended / same) | beside shapes (contrast / "
      "blended / same) | key strip rewritten | faithful / visible | echoes | ramp RMS / largest "
      "step (px) |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
}

void printRow(const std::string& scene, const std::string& picture, const Draws& d) {
  std::printf(
      "| %s | %s | %s (%s) | %s | %s | %s / %s | %s / %s / %s | %s / %s / %s | %s | %s / %s "
      "| %s | %s / %s |\n",
      scene.c_str(), picture.c_str(), cell(d, kRuns, "%.1f%%", 100).c_str(),
      cell(d, kLongestRun, "%.0f").c_str(), cell(d, kContrastWave, "%.4f").c_str(),
      cell(d, kBlurred, "%.4f").c_str(), cell(d, kRowDeviation, "%.4f").c_str(),
      cell(d, kRowStep, "%.3f").c_str(), cell(d, kLeakContrast, "%.3f").c_str(),
      cell(d, kLeakBlended, "%.3f").c_str(), cell(d, kLeakSame, "%.3f").c_str(),
      cell(d, kBesideContrast, "%.3f").c_str(), cell(d, kBesideBlended, "%.3f").c_str(),
      cell(d, kBesideSame, "%.3f").c_str(), cell(d, kKeyRewrite, "%.1f%%", 100).c_str(),
      cell(d, kFaithful, "%.2f%%", 100).c_str(), cell(d, kVisible, "%.2f%%", 100).c_str(),
      cell(d, kEchoes, "%.2f%%", 100).c_str(), cell(d, kRampRms, "%.3f").c_str(),
      cell(d, kRampStep, "%.3f").c_str());
  // Measuring is slow next to printing, so each finished row is pushed out at once instead of
  // waiting in the buffer when output is redirected.
  std::fflush(stdout);
}

// The figures of a picture measured against the map it was made from; farPicture, when given,
// is the same plan over an all-far map; decode false for pictures that carry no depth.
Figures measureAll(const host::Picture& picture, const MadeWith& made, RampAxis ramp,
                   const host::Picture* farPicture, bool decode) {
  // Everything starts as NaN and is overwritten only where it was measured, so each early exit or
  // skipped branch below ends as a dash in the table.
  Figures f(kFigureCount, kNone);
  const TextureFigures texture = measureTexture(picture);
  f[kRuns] = texture.longRunShare;
  f[kLongestRun] = texture.longestRun;
  f[kContrastWave] = texture.contrastWave;
  f[kBlurred] = texture.blurredDeviation;
  f[kRowDeviation] = texture.rowMeanDeviation;
  f[kRowStep] = texture.rowMeanStep;
  const LeakFigures leak = measureLeak(picture, made);
  // The figures compare two groups of pixels, so with either group empty they would mean nothing;
  // the beside figures are guarded likewise.
  if (leak.raisedPixels > 0 && leak.farPixels > 0) {
    f[kLeakContrast] = leak.contrast, f[kLeakBlended] = leak.blended, f[kLeakSame] = leak.sameness;
  }
  const BesideFigures beside = measureBesideShapes(picture, made);
  if (beside.besidePixels > 0 && beside.awayPixels > 0) {
    f[kBesideContrast] = beside.contrast, f[kBesideBlended] = beside.blended;
    f[kBesideSame] = beside.sameness;
  }
  if (farPicture) f[kKeyRewrite] = keyStripRewriteShare(picture, *farPicture, made);
  if (!decode) return f;
  const DecodedPicture decoded = decodePicture(picture, made);
  const DecodeFigures decoding = measureDecoding(decoded, made);
  f[kFaithful] = decoding.faithful;
  f[kVisible] = decoding.visibleFaithful;
  f[kEchoes] = decoding.echoes;
  // Ramp figures need both a ramp scene and decode, because the return above comes first.
  if (ramp != RampAxis::kNone) {
    const RampSmoothness smooth = measureRampSmoothness(picture, made, ramp);
    f[kRampRms] = smooth.rmsPixels, f[kRampStep] = smooth.largestStep;
  }
  return f;
}

// Gives labels such as "`doit2` K=4" or "method 1 K=1". They serve as the row's name and, through
// save, as part of the file name, so the factor keeps a renderer's two plans apart in both.
std::string describe(const host::StereogramPlan& plan) {
  const host::RenderSettings& s = plan.settings;
  const std::string name = s.renderer == host::Renderer::kDoit ? "`doit`"
                           : s.renderer == host::Renderer::kDoit2
                               ? "`doit2`"
                               : "method " + std::to_string(s.method);
  return name + " K=" + std::to_string(plan.oversample);
}

void save(const ViewerRequest& request, const std::string& scene, const std::string& picture,
          const host::Picture& pixels) {
  if (!request.saveDirectory) return;
  std::string file = scene + "-";
  for (const char c : picture) {
    // Backticks are dropped and spaces, commas and equals signs become underscores: scene torus
    // with "`doit2` K=4" is saved as torus-doit2_K_4.png. The scene's name is used as it stands.
    if (c != '`') file += c == ' ' || c == ',' || c == '=' ? '_' : c;
  }
  image::writePng(*request.saveDirectory + "/" + file + ".png", pixels);
}

bool listed(const ViewerRequest& request, const std::string& name) {
  if (!request.renderers) return true;
  // The commas on both sides keep "doit" from matching inside "doit2". For that the request's list
  // must itself start and end with a comma, as in ",doit,2,"; without them its first and last
  // names would not be found.
  const std::string wanted = std::string(",").append(name).append(",");
  return request.renderers->find(wanted) != std::string::npos;
}

bool anyRaised(const MadeWith& made) {
  for (uint8_t r : made.raised) {
    if (r) return true;
  }
  return false;
}

host::StereogramOptions withRenderer(host::StereogramOptions options, const std::string& renderer) {
  // One-character names are the numbered methods and go into method; longer ones name a renderer.
  // The options are a copy, so the request's own stay unchanged for the next renderer.
  if (renderer.size() == 1)
    options.method = renderer;
  else
    options.renderer = renderer;
  // --hidden-surface is doit2's alone: the others are measured as they are.
  if (renderer != "doit2") options.hiddenSurface.reset();
  return options;
}

// The references every renderer is held to: independent random dots of the picture's size (for
// the texture; the leak figures then read the scene's map on dots that know nothing of it), and
// the plain step-by-step stereogram.
void referenceRows(const ViewerRequest& request, const ViewerScene& scene,
                   const host::StereogramPlan& plan) {
  const MadeWith made = madeWith(plan, scene.depth);
  if (listed(request, "random")) {
    Draws draws;
    for (int draw = 0; draw < request.draws; ++draw) {
      // Seeds depend only on the draw's number, so every run and every scene of the same size and
      // colours gets the same dots.
      const host::Picture dots =
          randomDots(plan.width(), scene.depth.height, plan.dots, 1000 + draw);
      // Dots carry no depth, so decode is false; with no far picture either, the key strip,
      // decoding and ramp cells are dashes.
      draws.add(measureAll(dots, made, RampAxis::kNone, nullptr, false));
    }
    printRow(scene.name, "random dots", draws);
  }
  if (listed(request, "plain")) {
    Draws draws;
    for (int draw = 0; draw < request.draws; ++draw) {
      const PlainStereogram plain = plainStereogram(made, 2000 + draw);
      if (draw == 0) save(request, scene.name, "plain", plain.picture);
      // Measured against plain.made, which comes with the picture, and not against the plan's made
      // that it was built from.
      draws.add(measureAll(plain.picture, plain.made, scene.ramp, nullptr, true));
    }
    printRow(scene.name, "plain, whole px", draws);
  }
}

void rendererRows(const ViewerRequest& request, const ViewerScene& scene) {
  const host::Image& depth = scene.depth;
  // A map of the same size with every pixel black, the far plane, to render the comparison picture
  // from.
  host::Image allFar(depth.width, depth.height);
  for (host::Rgba16& pixel : allFar.pixels) pixel = host::Rgba16{0, 0, 0, 0xFFFF};
  for (const char* renderer : {"doit", "doit2", "1", "2", "3"}) {
    if (!listed(request, renderer)) continue;
    // The default factor (or the one given), then K = 1 unless that was it.
    std::vector<host::StereogramPlan> plans;
    for (const bool plain : {false, true}) {
      // If the first plan failed, plans is empty and K = 1 is still tried. If the first already
      // came out at 1, a second would only repeat its row.
      if (plain && !plans.empty() && plans.front().oversample == 1) break;
      host::StereogramOptions options = withRenderer(request.given, renderer);
      if (plain) options.oversample = "1";
      try {
        plans.push_back(
            host::planStereogram(options, depth.width, depth.height, std::nullopt, scene.name));
      } catch (const host::Error& error) {
        // A renderer that can't plan these options loses this row only; the others carry on.
        std::fprintf(stderr, "%s, %s: %s\n", scene.name.c_str(), renderer, error.what());
      }
    }
    for (host::StereogramPlan& plan : plans) {
      // Taken once for all draws, as nothing but the dot seed changes between them.
      const MadeWith made = madeWith(plan, depth);
      const bool raised = anyRaised(made);
      Draws draws;
      for (int draw = 0; draw < request.draws; ++draw) {
        // The first draw keeps the plan's own seed, so the saved picture is the one the plan gives
        // by itself; later draws use 1, 2 and so on.
        if (draw > 0) plan.dotSeed = static_cast<uint64_t>(draw);
        const host::Picture picture = host::renderStereogram(plan, depth);
        if (draw == 0) save(request, scene.name, describe(plan), picture);
        // Rendered from the same plan and seed, so that differences in the key strip come from the
        // depth alone. When nothing is raised the second rendering is skipped and the key strip
        // cell stays a dash.
        const host::Picture farPicture = raised ? host::renderStereogram(plan, allFar) : picture;
        draws.add(measureAll(picture, made, scene.ramp, raised ? &farPicture : nullptr, true));
      }
      printRow(scene.name, describe(plan), draws);
    }
  }
}

}  // namespace

int viewerTable(const ViewerRequest& request) {
  std::vector<ViewerScene> scenes = viewerScenes();
  // An empty scene name means all scenes, which can't fail to be found.
  bool found = request.scene.empty();
  printHeader();
  for (const ViewerScene& scene : scenes) {
    if (!request.scene.empty() && scene.name != request.scene) continue;
    found = true;
    std::fprintf(stderr, "viewer: %s\n", scene.name.c_str());
    // Planned from the options as given, and used just for the reference rows; rendererRows makes
    // its own plans. An error here isn't caught, so it leaves this function and ends the table.
    const host::StereogramPlan plan = host::planStereogram(
        request.given, scene.depth.width, scene.depth.height, std::nullopt, scene.name);
    referenceRows(request, scene, plan);
    rendererRows(request, scene);
  }
  // The header is already printed by now, so a caller has to go by the return value of 1.
  if (!found) {
    std::fprintf(stderr, "veldot_picture_stats: no viewer scene called %s\n",
                 request.scene.c_str());
    return 1;
  }
  return 0;
}

}  // namespace veldot::bench
