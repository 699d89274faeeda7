// What one eye sees of the far plane next to a shape: a renderer that rewrites the far plane
// beside a shape (to carry the shape's constraints along the row) can leave it greyer or
// smoother there than far from any shape, which shows the shape's place without any depth.
#pragma once

#include "picture_measures.h"
#include "veldot_host.h"

namespace veldot::bench {

// ROC AUCs of the 9 x 9 window statistics of measureLeak (contrast, blended share, sameness)
// between far plane beside shapes (higher: beside scores higher) and far plane away from them.
// Beside: far pixels within 1.5 strips left or right of a raised pixel on the same row, and the
// key strip's pixels on rows that hold a raised pixel. Away: far pixels on rows with no raised
// pixel, or more than 3 strips from any on their row. In both, only pixels whose whole window is
// far plane count (the key strip is far), so no raised pixel's own look enters either group.
struct BesideFigures {
  double contrast = 0.5;
  double blended = 0.5;
  double sameness = 0.5;
  long long besidePixels = 0;
  long long awayPixels = 0;
};

BesideFigures measureBesideShapes(const host::Picture& stereogram, const MadeWith& made);

// The share of key-strip pixels on rows that hold a raised pixel that differ from farPicture,
// the same plan rendered over an all-far map of the same size: 0 where the strip is left as it
// was drawn. 0 when no row holds a raised pixel.
double keyStripRewriteShare(const host::Picture& stereogram, const host::Picture& farPicture,
                            const MadeWith& made);

}  // namespace veldot::bench
