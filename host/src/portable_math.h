// Sines, cosines and the normal distribution from additions, multiplications and divisions
// alone, which IEEE 754 rounds the same everywhere: the command and the studio's WebAssembly
// build get the same bits, where two maths libraries' cos or erf may differ in the last place.
#pragma once

namespace veldot::host {

inline constexpr double kPi = 3.14159265358979323846;

// cos and sin of x, for |x| up to about 2 pi, to within a few units in the last place.
double portableCos(double x);
double portableSin(double x);

// The standard normal distribution's cumulative chance below z.
double normalBelow(double z);

// The z with normalBelow(z) = share, for share strictly between 0 and 1.
double normalQuantile(double share);

}  // namespace veldot::host
