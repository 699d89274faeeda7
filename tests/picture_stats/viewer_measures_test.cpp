// The measures of what a viewer sees, held to pictures whose answers are known without them:
// stripes, alternating rows, independent random dots (whose figures follow from probability
// alone) and a plain step-by-step stereogram of flat shapes, which gives nothing away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "picture_stats/beside_shapes.h"
#include "picture_stats/picture_measures.h"
#include "picture_stats/plain_stereogram.h"
#include "picture_stats/ramp_smoothness.h"
#include "picture_stats/texture_measures.h"
#include "veldot_host.h"

namespace {

using veldot::host::Picture;
namespace bench = veldot::bench;

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

// Upright stripes `width` pixels wide, black and white in turn.
Picture stripes(int width) {
  Picture picture(width * 40, 30);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) picture.at(x, y) = (x / width) % 2 ? kWhite : kBlack;
  }
  return picture;
}

// A depth map's making by hand: strip 60, 400 x 200 depth, flat boxes raised by 12 pixels of
// separation, black and white dots.
bench::MadeWith flatBoxes() {
  bench::MadeWith made;
  made.stripWidth = 60;
  made.pairCentred = false;
  made.depthWidth = 400;
  made.depthHeight = 200;
  made.pureColours = {kBlack, kWhite};
  for (int y = 0; y < made.depthHeight; ++y) {
    for (int x = 0; x < made.depthWidth; ++x) {
      const bool box = (y >= 40 && y < 120 && x >= 100 && x < 180) ||
                       (y >= 60 && y < 160 && x >= 260 && x < 266);
      made.raised.push_back(box ? 1 : 0);
      made.separations.push_back(box ? 48.0f : 60.0f);
    }
  }
  made.seenByBoth = bench::seenByBothEyes(made, false);
  return made;
}

TEST(TextureMeasures, LongRunsAreThoseOfEightPixelsOrMore) {
  struct Case {
    int stripe;
    double share;
  };
  for (const Case& c : {Case{1, 0}, Case{7, 0}, Case{8, 1}, Case{20, 1}}) {
    const bench::TextureFigures figures = bench::measureTexture(stripes(c.stripe));
    EXPECT_DOUBLE_EQ(figures.longRunShare, c.share) << c.stripe;
    EXPECT_EQ(figures.longestRun, c.stripe);
  }
}

TEST(TextureMeasures, RandomDotsGiveWhatChanceGives) {
  const Picture dots = bench::randomDots(800, 500, {kBlack, kWhite}, 5);
  const bench::TextureFigures figures = bench::measureTexture(dots);
  // A pixel lies in a run of 8 or more with chance (k + 1) / 2^k for k = 8, 9/256, on long rows.
  EXPECT_NEAR(figures.longRunShare, 9.0 / 256, 0.002);
  // The blurred picture is a weighted sum of independent values of variance 1/4: its standard
  // deviation is 1/2 times the root of the 2D kernel's summed squared weights, which is the
  // square of the 1D taps' summed squares.
  const std::vector<double> taps = bench::blurTaps();
  double squares = taps[0] * taps[0];
  for (std::size_t i = 1; i < taps.size(); ++i) squares += 2 * taps[i] * taps[i];
  EXPECT_NEAR(figures.blurredDeviation, 0.5 * squares, 0.002);
  EXPECT_LT(figures.contrastWave, 0.002);
  // A row mean of 800 fair coins: 0.5 / sqrt(800).
  EXPECT_NEAR(figures.rowMeanDeviation, 0.5 / std::sqrt(800.0), 0.003);
}

TEST(TextureMeasures, BandsOfContrastAndBrightRowsShow) {
  // Ten columns of random dots, then ten of flat grey, over and over: the contrast swings.
  Picture banded = bench::randomDots(400, 200, {kBlack, kWhite}, 3);
  for (int y = 0; y < banded.height; ++y) {
    for (int x = 0; x < banded.width; ++x) {
      if ((x / 10) % 2) banded.at(x, y) = 0x808080;
    }
  }
  EXPECT_GT(bench::measureTexture(banded).contrastWave, 0.1);
  // Rows all black and all white in turn: means 0 and 1.
  Picture rows(50, 40);
  for (int y = 0; y < rows.height; ++y) {
    for (int x = 0; x < rows.width; ++x) rows.at(x, y) = y % 2 ? kWhite : kBlack;
  }
  const bench::TextureFigures figures = bench::measureTexture(rows);
  EXPECT_DOUBLE_EQ(figures.rowMeanDeviation, 0.5);
  EXPECT_DOUBLE_EQ(figures.rowMeanStep, 1);
  // One grey everywhere: nothing varies.
  const bench::TextureFigures flat = bench::measureTexture(Picture(100, 100, 0x808080));
  EXPECT_NEAR(flat.blurredDeviation, 0, 1e-9);
  EXPECT_NEAR(flat.contrastWave, 0, 1e-6);
}

TEST(BesideShapes, APlainStereogramOfFlatShapesAndRandomDotsGiveNothingAway) {
  const bench::MadeWith made = flatBoxes();
  for (uint64_t seed = 1; seed <= 2; ++seed) {
    const bench::PlainStereogram plain = bench::plainStereogram(made, seed);
    const Picture dots = bench::randomDots(460, 200, made.pureColours, seed);
    for (const Picture* picture : {&plain.picture, &dots}) {
      const bench::BesideFigures beside = bench::measureBesideShapes(*picture, plain.made);
      EXPECT_GT(beside.besidePixels, 1000);
      EXPECT_GT(beside.awayPixels, 1000);
      for (const double auc : {beside.contrast, beside.blended, beside.sameness}) {
        EXPECT_NEAR(auc, 0.5, 0.05) << seed;
      }
      const bench::LeakFigures leak = bench::measureLeak(*picture, plain.made);
      for (const double auc : {leak.contrast, leak.blended, leak.sameness}) {
        EXPECT_NEAR(auc, 0.5, 0.05) << seed;
      }
    }
  }
}

TEST(BesideShapes, GreyFarPlaneNextToAShapeAndARewrittenStripAreFound) {
  const bench::MadeWith made = flatBoxes();
  const Picture far = bench::plainStereogram(made, 4).picture;
  Picture greyed = far;
  // On the first box's rows: every other pixel greyed within a strip either side of it, and the
  // key strip redrawn, half of it grey.
  for (int y = 40; y < 120; ++y) {
    for (int x = 0; x < made.stripWidth; ++x) {
      greyed.at(x, y) = x % 2 ? 0x808080 : greyed.at(x, y) ^ 0xFFFFFF;
    }
    for (const int from : {made.stripWidth + 40, made.stripWidth + 180}) {
      for (int x = from; x < from + 60; x += 2) greyed.at(x, y) = 0x808080;
    }
  }
  const bench::BesideFigures beside = bench::measureBesideShapes(greyed, made);
  EXPECT_GT(beside.blended, 0.6);
  EXPECT_LT(beside.sameness, 0.4);
  // 80 of the 120 rows with a raised pixel, every strip pixel on them.
  EXPECT_NEAR(bench::keyStripRewriteShare(greyed, far, made), 80.0 / 120, 1e-9);
  EXPECT_EQ(bench::keyStripRewriteShare(far, far, made), 0);
}

// Row y repeats every 30 + y / 10 pixels exactly: a sum of sines of that period (or of the
// period rounded to whole pixels), in 8-bit greys. Separations rise by a tenth of a pixel a row.
Picture periodicRows(bool wholePixels, bench::MadeWith& made) {
  made.stripWidth = 40;
  made.depthWidth = 300;
  made.depthHeight = 100;
  made.pairCentred = true;
  made.separations.assign(static_cast<std::size_t>(made.depthWidth) * made.depthHeight, 0);
  Picture picture(made.stripWidth + made.depthWidth, made.depthHeight);
  const double pi = std::acos(-1.0);
  for (int y = 0; y < picture.height; ++y) {
    double period = 30 + y / 10.0;
    if (wholePixels) period = std::round(period);
    for (int x = 0; x < made.depthWidth; ++x) {
      made.separations[static_cast<std::size_t>(y) * made.depthWidth + x] =
          static_cast<float>(period);
    }
    for (int x = 0; x < picture.width; ++x) {
      double v = 0.5;
      for (int k = 1; k <= 4; ++k) v += 0.12 * std::sin(2 * pi * k * x / period + 1.7 * k + y);
      const auto grey = static_cast<uint32_t>(std::lround(255 * std::clamp(v, 0.0, 1.0)));
      picture.at(x, y) = veldot::host::rgb(grey, grey, grey);
    }
  }
  return picture;
}

TEST(RampSmoothness, FindsFractionalSeparationsAndTheStaircaseOfWholeOnes) {
  bench::MadeWith made;
  const Picture smooth = periodicRows(false, made);
  const bench::RampSmoothness fine =
      bench::measureRampSmoothness(smooth, made, bench::RampAxis::kDown);
  EXPECT_LT(fine.rmsPixels, 0.05);
  EXPECT_LT(fine.largestStep, 0.2);
  // Whole separations are a staircase of 1-pixel steps about the line: RMS 1 / sqrt(12).
  const Picture stepped = periodicRows(true, made);
  const bench::RampSmoothness coarse =
      bench::measureRampSmoothness(stepped, made, bench::RampAxis::kDown);
  EXPECT_NEAR(coarse.rmsPixels, 1 / std::sqrt(12.0), 0.03);
  EXPECT_NEAR(coarse.largestStep, 1, 0.1);
  EXPECT_EQ(bench::measureRampSmoothness(smooth, made, bench::RampAxis::kNone).rmsPixels, 0);
}

}  // namespace
