// The README's side-by-side of the command's dots and independent random dots.
#pragma once

#include <string>
#include <vector>

namespace veldot::bench {

// crops OUT.png: a 150 x 100 piece of the demo's stereogram at the command's defaults, the same
// at --oversample 1, and independent random dots, each enlarged 3 times (whole pixels), side by
// side on a grey ground, with the same pieces blurred by sigma 2.5 below them.
int textureCrops(const std::vector<std::string>& args);

}  // namespace veldot::bench
