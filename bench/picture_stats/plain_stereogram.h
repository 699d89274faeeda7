// The plainest stereogram of a depth map, made step by step: independent random dots in the key
// strip, and every later pixel a copy of the one a whole separation to its left. Nothing in it
// hides the depth or shades it, so what the measures find on it is what they find on no leak.
#pragma once

#include <cstdint>

#include "picture_measures.h"
#include "veldot_host.h"

namespace veldot::bench {

struct PlainStereogram {
  host::Picture picture;
  MadeWith made;  // like's, with whole separations, each pair ending at its depth pixel
};

// The plain stereogram of like's depth and key strip colours, its dots drawn from seed.
PlainStereogram plainStereogram(const MadeWith& like, uint64_t seed);

}  // namespace veldot::bench
