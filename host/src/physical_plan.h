// A stereogram sized in physical units: from a resolution, the eyes' separation, the depth of
// field and a print's size to the dot grid the picture is rendered on, its strip width and its
// level count.
#pragma once

#include <optional>
#include <string>

#include "default_settings.h"
#include "physical_units.h"
#include "veldot_host.h"

namespace veldot::host {

// The physical options, parsed and checked against the others.
struct PhysicalRequest {
  std::optional<double> dpi;
  double eyeSeparation = 6.35 / 2.54;  // inches: the adult mean, about 2.5 in
  double depthOfField = 1.0 / 3;       // the customary third of the viewing distance
  std::optional<PrintArea> print;      // --print-size
  std::optional<double> printWidth;    // --width
  std::optional<int> dotSize;
};

// Throws a usage Error for a bad value, or for physical options that another option contradicts
// (a strip width or level count with --dpi, rdsgen, lengths without --dpi).
PhysicalRequest physicalRequest(const StereogramOptions& options, const GivenSettings& given);

// The dot size --dpi gives when --dot-size does not: the whole number of pixels nearest 0.3 mm.
int defaultDotSize(double dpi);

// The grid the stereogram is rendered on before its dots are enlarged.
struct DotGrid {
  int depthWidth = 0;
  int depthHeight = 0;
  int dotSize = 1;
  // With --dpi: the strip width and level count in dots, and the geometry they come from.
  std::optional<int> stripWidth;
  std::optional<int> levelCount;
  std::optional<PhysicalSizing> physical;
};

// The grid for a depth picture of sourceWidth x sourceHeight: without a print size the finished
// picture keeps the depth picture's pixels (each dot dotSize of them); with one the depth map is
// fitted into what the print leaves beside the key strip (and above it, the guide band), its
// aspect kept. Throws a usage Error for a print too small to hold the strip, and for separations
// that leave fewer than two levels.
DotGrid dotGrid(const PhysicalRequest& request, int sourceWidth, int sourceHeight, bool guideDots);

}  // namespace veldot::host
