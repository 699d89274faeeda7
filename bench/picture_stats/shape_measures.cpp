#include "shape_measures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace veldot::bench {

namespace {

double median(std::vector<double> values) {
  if (values.empty()) return std::nan("");
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// One row of the depth map beside what the decoder read there.
struct Row {
  const uint8_t* raised;
  const uint8_t* seen;
  const float* separations;
  const int* decoded;  // at each pair's anchor, 0 where not decoded
  const double* costs;
  const int* rivals;
  const double* rivalCosts;
  const int* perceived;  // at each pair's middle, where the eyes see it; 0 where none lies
  int width;
};

struct Run {
  int start, end;  // raised columns start .. end - 1
};

std::vector<Run> runsOf(const Row& row) {
  std::vector<Run> runs;
  for (int x = 0; x < row.width;) {
    if (!row.raised[x]) {
      ++x;
      continue;
    }
    const int start = x;
    while (x < row.width && row.raised[x]) ++x;
    runs.push_back(Run{start, x});
  }
  return runs;
}

class EdgeFit {
 public:
  EdgeFit(const Row& row, float shapeSeparation, float farSeparation)
      : row_(row), shape_(shapeSeparation), far_(farSeparation) {}

  // The column in lo .. hi where a step from far (left) to the shape (right), or the other way
  // round, misplaces the fewest decoded pixels; the one nearest edge among equals. Nothing when
  // fewer than half the window's pixels were decoded.
  std::optional<int> step(int lo, int hi, int edge, bool rising) const {
    int known = 0, misplaced = 0;
    // With the step at lo every pixel of the window is on the right side of it.
    for (int x = lo; x < hi; ++x) {
      if (!row_.perceived[x]) continue;
      ++known;
      if (onShape(x) != rising) ++misplaced;
    }
    if (known * 2 < hi - lo) return std::nullopt;
    int best = lo, fewest = misplaced;
    for (int c = lo + 1; c <= hi; ++c) {
      const int x = c - 1;  // moves to the left side
      if (row_.perceived[x]) misplaced += onShape(x) == rising ? 1 : -1;
      if (misplaced < fewest ||
          (misplaced == fewest && std::abs(c - edge) < std::abs(best - edge))) {
        best = c, fewest = misplaced;
      }
    }
    return best;
  }

  bool onShape(int x) const {
    const double decoded = row_.perceived[x];
    return std::abs(decoded - shape_) < std::abs(decoded - far_);
  }

 private:
  const Row& row_;
  float shape_, far_;
};

}  // namespace

ShapeFigures measureShapes(const DecodedPicture& decoded, const MadeWith& made) {
  const int width = made.depthWidth, strip = made.stripWidth;
  // The far plane's separation, and which way nearer goes (shorter for wall-eyed pictures).
  float far = 0, raisedSum = 0;
  for (std::size_t i = 0; i < made.raised.size(); ++i) {
    if (!made.raised[i]) far = made.separations[i];
  }
  for (std::size_t i = 0; i < made.raised.size(); ++i) {
    if (made.raised[i]) raisedSum += made.separations[i] - far;
  }
  const double nearer = raisedSum < 0 ? -1 : 1;  // the sign of a nearer separation's step
  const int reach = strip + strip / 4;

  std::vector<double> wideLeft, wideRight, thinLeft, thinRight, holeWidths;
  long long thinRows = 0, thinLost = 0, rightSpan = 0, rightGhosts = 0, leftSpan = 0,
            leftGhosts = 0;
  std::vector<int> spanned(static_cast<std::size_t>(width)), decodedRow(spanned.size()),
      perceived(spanned.size());
  // The last half strip's pairs leave the row at the far plane's separation: not read.
  const int readable = std::max(0, width - (strip + 1) / 2);
  for (int y = 0; y < made.depthHeight; ++y) {
    const std::size_t depthRow = static_cast<std::size_t>(y) * width;
    const std::size_t pictureRow = static_cast<std::size_t>(y) * decoded.width + strip;
    std::copy_n(&decoded.separations[pictureRow], readable, decodedRow.begin());
    // doit and method 1 anchor a pair at its right pixel; the eyes see it at its middle. Where
    // two pairs' middles meet, the nearer is seen.
    if (made.pairCentred) {
      perceived = decodedRow;
    } else {
      std::fill(perceived.begin(), perceived.end(), 0);
      for (int x = 0; x < width; ++x) {
        const int separation = decodedRow[x], middle = x - separation / 2;
        if (separation == 0 || middle < 0) continue;
        if (!perceived[middle] || (separation - perceived[middle]) * nearer > 0) {
          perceived[middle] = separation;
        }
      }
    }
    const Row row{&made.raised[depthRow],
                  &made.seenByBoth[depthRow],
                  &made.separations[depthRow],
                  decodedRow.data(),
                  &decoded.costs[pictureRow],
                  &decoded.rivalSeparations[pictureRow],
                  &decoded.rivalCosts[pictureRow],
                  perceived.data(),
                  width};
    const std::vector<Run> runs = runsOf(row);
    std::fill(spanned.begin(), spanned.end(), 0);  // bit 1: right of a shape, bit 2: left
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const Run run = runs[r];
      const int before = r > 0 ? runs[r - 1].end : 0;
      const int after = r + 1 < runs.size() ? runs[r + 1].start : width;
      const float shape = row.separations[(run.start + run.end) / 2];
      const EdgeFit fit(row, shape, far);
      const double confident = 0.1 * decoded.chance;
      if (run.end - run.start >= strip) {
        if (run.start > 0) {
          const auto edge = fit.step(std::max(before, run.start - strip),
                                     std::min(run.end, run.start + strip), run.start, true);
          if (edge) wideLeft.push_back(*edge - run.start);
        }
        if (run.end < width) {
          const auto edge = fit.step(std::max(run.start, run.end - strip),
                                     std::min(after, run.end + strip), run.end, false);
          if (edge) wideRight.push_back(*edge - run.end);
        }
      } else {
        // A thin shape has no inside to fit a step to: where it is seen is the longest stretch
        // of columns on it (undecoded ones between them bridged) within a strip of it.
        ++thinRows;
        const int lo = std::max(before, run.start - strip), hi = std::min(after, run.end + strip);
        int bestStart = -1, bestEnd = -1, start = -1, last = -1;
        for (int x = lo; x < hi; ++x) {
          if (!row.perceived[x]) continue;
          if (!fit.onShape(x)) {
            start = -1;
            continue;
          }
          if (start < 0) start = x;
          last = x;
          if (last - start > bestEnd - bestStart) bestStart = start, bestEnd = last;
        }
        if (bestStart < 0) {
          ++thinLost;
        } else {
          thinLeft.push_back(bestStart - run.start);
          thinRight.push_back(bestEnd + 1 - run.end);
        }
        int behind = 0;
        for (int x = std::max(before, run.start - strip / 2);
             x < std::min(after, run.end + strip / 2); ++x) {
          if (row.decoded[x] && row.costs[x] < confident && (row.decoded[x] - far) * -nearer >= 2) {
            ++behind;
          }
        }
        if (behind >= 2) holeWidths.push_back(behind);
      }
      for (int x = run.end; x < std::min(width, run.end + reach); ++x) spanned[x] |= 1;
      for (int x = std::max(0, run.start - reach); x < run.start; ++x) spanned[x] |= 2;
    }
    for (int x = 0; x < width; ++x) {
      if (!spanned[x] || row.raised[x] || !row.seen[x] || !row.decoded[x]) continue;
      const double confident = 0.1 * decoded.chance;
      const bool ghost = (row.costs[x] < confident && (row.decoded[x] - far) * nearer >= 2) ||
                         (row.rivalCosts[x] < confident && (row.rivals[x] - far) * nearer >= 2);
      if (spanned[x] & 1) ++rightSpan, rightGhosts += ghost;
      if (spanned[x] & 2) ++leftSpan, leftGhosts += ghost;
    }
  }
  ShapeFigures figures;
  figures.wideLeftShift = median(wideLeft);
  figures.wideRightShift = median(wideRight);
  figures.thinLeftShift = median(thinLeft);
  figures.thinRightShift = median(thinRight);
  figures.wideEdges = static_cast<long long>(wideLeft.size() + wideRight.size());
  figures.thinRows = thinRows;
  if (thinRows) figures.thinLost = static_cast<double>(thinLost) / thinRows;
  if (thinRows) figures.thinHoleRows = static_cast<double>(holeWidths.size()) / thinRows;
  figures.thinHoleWidth = median(holeWidths);
  if (rightSpan) figures.ghostsRight = static_cast<double>(rightGhosts) / rightSpan;
  if (leftSpan) figures.ghostsLeft = static_cast<double>(leftGhosts) / leftSpan;
  return figures;
}

}  // namespace veldot::bench
