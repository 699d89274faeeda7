// What a renderer does to the shapes of a depth map, as the picture statistics' decoder reads
// them back: where their edges land, what echoes beside them, and what a thin shape turns into.
#pragma once

#include "picture_measures.h"

namespace veldot::bench {

// Shapes are the runs of raised pixels along each row; wide ones are at least a strip wide, thin
// ones narrower. A decoded pixel is on the shape when its separation lies nearer the shape's
// than the far plane's.
struct ShapeFigures {
  // Where the decoded edge of a wide shape lies against the true one, in pixels, positive to the
  // right: the median over every row's edges of the step that best fits the decoded pixels
  // within a strip of the edge (on the far side no further than the neighbouring shape). Decoded
  // pixels count where the eyes see them, at their pair's middle. NaN without such edges.
  double wideLeftShift = 0;
  double wideRightShift = 0;
  long long wideEdges = 0;
  // A thin shape's row is seen as the longest stretch on it within a strip of it: the medians of
  // where that starts and ends against the shape's true edges, and the share of rows where none
  // of it is seen.
  double thinLeftShift = 0;
  double thinRightShift = 0;
  double thinLost = 0;
  long long thinRows = 0;
  // Thin shapes: the share of their rows with a hole (2 or more columns within half a strip of
  // the shape that decode confidently, under a tenth of chance's cost, 2 or more pixels behind
  // the far plane), and the median width of the holes found.
  double thinHoleRows = 0;
  double thinHoleWidth = 0;
  // Ghosts: far-plane pixels seen by both eyes with a confident match (best or rival) 2 or more
  // pixels nearer than the far plane, as a share of the far-plane pixels within a strip and a
  // quarter right of a shape's right edge, and of those within as much left of its left edge.
  double ghostsRight = 0;
  double ghostsLeft = 0;
};

ShapeFigures measureShapes(const DecodedPicture& decoded, const MadeWith& made);

}  // namespace veldot::bench
