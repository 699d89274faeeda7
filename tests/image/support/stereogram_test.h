// A scratch directory in which the command renders stereograms whose pixels a test compares.
#pragma once

#include <string>
#include <vector>

#include "support/run_veldot.h"
#include "veldot_image.h"

namespace fixture {

class StereogramTest : public ScratchTest {
 protected:
  // The pixels of the stereogram veldot renders from depth with a 16-pixel strip and more (its
  // note, which records the options, left aside).
  std::vector<veldot::host::Rgba16> stereogramOf(const std::string& depth,
                                                 std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"render", depth, "-o", "out.png", "--strip-width", "16"};
    args.insert(args.end(), more.begin(), more.end());
    const RunResult run = veldot(args);
    EXPECT_EQ(run.exitCode, 0) << depth << ": " << run.err;
    return veldot::image::readPicture(path("out.png")).pixels;
  }
};

}  // namespace fixture
