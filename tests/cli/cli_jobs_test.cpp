// veldot render -j N: the same file for any number of jobs, on a map tall and wide enough that
// the default takes several workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "png_writer.h"
#include "support/run_veldot.h"

namespace {

// 700 x 1301 grey: terraces of 24 steps down the picture and a random speckle over them.
veldot::host::Picture tallDepth() {
  veldot::host::Picture depth(700, 1301);
  uint32_t noise = 99;
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      // A linear congruential step in unsigned 32-bit arithmetic, where overflow wraps by
      // definition. With the fixed seed the picture is the same in every run and on every
      // platform.
      noise = noise * 1664525u + 1013904223u;
      // Terraces from 0 to 230 in steps of 10, changing every 29 columns and every 54 rows. At x =
      // 58, y = 108 the sum is 2 + 2 = 4, so the grey is 40.
      uint32_t v = (x / 29 + y / 54) % 24 * 10;
      // About one pixel in 16 has its top four bits zero. The speckle is taken from the top eight
      // bits, so it lies between 0 and 15.
      if ((noise >> 28) == 0) v = noise >> 24 & 0xFF;
      depth.at(x, y) = veldot::host::rgb(v, v, v);
    }
  }
  return depth;
}

class VeldotJobs : public fixture::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    writeBytes("tall.png", veldot::image::encodePng(tallDepth()));
  }

  std::vector<uint8_t> rendered(std::vector<std::string> args, const std::string& name) {
    // The command, input and output go in front, so that args may hold options alone or be empty.
    args.insert(args.begin(), {"render", "tall.png", "-o", name});
    const fixture::RunResult run = veldot(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A successful run must also be silent, whatever the number of workers.
    EXPECT_EQ(run.err, "");
    return readBytes(name);
  }
};

TEST_F(VeldotJobs, AnyNumberOfJobsWritesTheSameFile) {
  // The defaults, oversampling set to 1, another method, and the other renderer with guide dots
  // and crossed view, so that the promise is tested along different drawing paths.
  const std::vector<std::vector<std::string>> optionSets = {
      {},
      {"--oversample", "1"},
      {"--method", "3"},
      {"--renderer", "doit", "--guide-dots", "--view", "cross"},
  };
  for (const auto& options : optionSets) {
    const auto withJobs = [&](std::vector<std::string> jobs) {
      jobs.insert(jobs.begin(), options.begin(), options.end());
      return jobs;
    };
    // One job sets the reference. The runs write to different names, so none can pass by finding
    // an earlier run's file.
    const std::vector<uint8_t> serial = rendered(withJobs({"-j", "1"}), "serial.png");
    EXPECT_EQ(rendered(options, "default.png"), serial);
    EXPECT_EQ(rendered(withJobs({"-j", "8"}), "eight.png"), serial);
    EXPECT_EQ(rendered(withJobs({"--jobs", "3"}), "three.png"), serial);
  }
}

TEST_F(VeldotJobs, BadJobCountsAndBadInputsFailAsWithOneJob) {
  for (const char* jobs : {"0", "-3", "many"}) {
    const fixture::RunResult run = veldot({"render", "tall.png", "-o", "out.png", "-j", jobs});
    EXPECT_EQ(run.exitCode, 2) << jobs;
    EXPECT_NE(run.err.find("--jobs"), std::string::npos) << run.err;
  }
  std::vector<uint8_t> truncated = readBytes("tall.png");
  // Half the file keeps the header and loses the end, so the input fails while its contents are
  // being read.
  truncated.resize(truncated.size() / 2);
  writeBytes("truncated.png", truncated);
  const fixture::RunResult run = veldot({"render", "truncated.png", "-o", "out.png", "-j", "8"});
  EXPECT_EQ(run.exitCode, 1);
  // Eight jobs must give the same single line as one, not one for each worker, and leave no output
  // behind.
  EXPECT_EQ(run.err.rfind("veldot render: truncated.png: truncated PNG", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(files(), (std::vector<std::string>{"tall.png", "truncated.png"}));
}

}  // namespace
