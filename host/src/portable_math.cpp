#include "portable_math.h"

namespace veldot::host {

namespace {

// Taylor series; at |x| <= 2 pi the terms fall below 1e-17 of the sum well before 40 of them.
double seriesFrom(double term, double x, int firstPower) {
  double sum = 0;
  for (int n = firstPower; n < 2 * 40; n += 2) {
    sum += term;
    term *= -x * x / ((n + 1) * (n + 2));
  }
  return sum;
}

}  // namespace

double portableCos(double x) {
  return seriesFrom(1.0, x, 0);
}

double portableSin(double x) {
  return seriesFrom(x, x, 1);
}

double normalBelow(double z) {
  if (z < -9) return 0;
  if (z > 9) return 1;
  // The series of the integral of exp(-t^2 / 2) from 0 to z, whose terms are all of one sign:
  // z exp(-z^2/2) sum z^(2n) / (1 * 3 * ... * (2n + 1)).
  double term = z, sum = z;
  for (int n = 1; n < 400 && term * term > 1e-40 * sum * sum; ++n) {
    term *= z * z / (2 * n + 1);
    sum += term;
  }
  // exp(-z^2 / 2) by squaring exp(-z^2 / 2^11), itself a short series.
  const double small = -z * z / 2 / 1024;
  double e = 1, t = 1;
  for (int n = 1; n < 12; ++n) {
    t *= small / n;
    e += t;
  }
  for (int i = 0; i < 10; ++i) e *= e;
  constexpr double kRootTwoPi = 2.50662827463100050242;
  return 0.5 + sum * e / kRootTwoPi;
}

double normalQuantile(double share) {
  double low = -9, high = 9;
  for (int i = 0; i < 80; ++i) {
    const double middle = (low + high) / 2;
    (normalBelow(middle) < share ? low : high) = middle;
  }
  return (low + high) / 2;
}

}  // namespace veldot::host
