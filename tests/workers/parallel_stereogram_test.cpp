// Stereograms rendered by worker processes are the serial render's, pixel for pixel, for every
// renderer and option, on maps tall enough for many bands; a failure while the workers render
// ends them all and reaches the caller as the one Error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "parallel_stereogram.h"
#include "veldot_workers.h"

namespace veldot::workers {
namespace {

using host::Image;
using host::Rgba16;

// Workers of a finished picture are reaped on a thread of their own, so this waits a while for
// them to go: reaped here or there.
bool noChildrenLeft() {
  for (int tries = 0; tries < 2000; ++tries) {
    if (waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) return true;
    usleep(1000);
  }
  return false;
}

Rgba16 grey(uint32_t value) {
  const auto v = static_cast<uint16_t>(value);
  return {v, v, v, 0xFFFF};
}

// An odd number of rows and columns (so the last band is short and odd): a smooth dome over the
// upper half, where separations change by one column at a time and every parity of row meets
// every parity of separation, and a busy lower half of random levels.
Image tallScene() {
  Image depth(233, 1201);
  uint32_t noise = 12345;
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      const double dx = (x - 116) / 100.0;
      const double dy = (y - 300) / 280.0;
      const double d = dx * dx + dy * dy;
      uint32_t value = d < 1 ? static_cast<uint32_t>((1 - d) * 65535) : 0;
      if (y >= 600) {
        noise = noise * 1103515245u + 12345u;
        value = (noise >> 8) & 0xFFFF;
      }
      depth.at(x, y) = grey(value);
    }
  }
  return depth;
}

Image tile() {
  Image pattern(7, 5);
  for (int y = 0; y < pattern.height; ++y) {
    for (int x = 0; x < pattern.width; ++x) {
      pattern.at(x, y) = {static_cast<uint16_t>(x * 9000), static_cast<uint16_t>(y * 13000),
                          static_cast<uint16_t>((x + y) * 5000), 0xFFFF};
    }
  }
  return pattern;
}

struct OptionSet {
  const char* name;
  host::StereogramOptions options;
};

host::StereogramOptions with(std::initializer_list<std::pair<const char*, std::string>> fields) {
  host::StereogramOptions options;
  for (const auto& [field, value] : fields) {
    const std::string name = field;
    if (name == "renderer") options.renderer = value;
    if (name == "strip") options.stripWidth = value;
    if (name == "levels") options.levels = value;
    if (name == "method") options.method = value;
    if (name == "divisor") options.depthDivisor = value;
    if (name == "dots") options.dots = value;
    if (name == "oversample") options.oversample = value;
    if (name == "view") options.view = value;
  }
  return options;
}

std::vector<OptionSet> optionSets() {
  std::vector<OptionSet> sets = {
      {"defaults", {}},
      {"doit2_k1", with({{"oversample", "1"}})},
      {"doit2_k3_odd_strip", with({{"oversample", "3"}, {"strip", "37"}, {"levels", "9"}})},
      {"doit", with({{"renderer", "doit"}, {"oversample", "2"}})},
      {"rdsgen1", with({{"method", "1"}})},
      {"rdsgen2", with({{"method", "2"}, {"divisor", "2"}})},
      {"rdsgen3", with({{"method", "3"}, {"oversample", "1"}})},
      {"colours_cross",
       with({{"dots", "red,green,blue,blue,#123456"}, {"view", "cross"}, {"oversample", "4"}})},
  };
  OptionSet pattern{"pattern", with({{"oversample", "2"}})};
  pattern.options.pattern = true;
  sets.push_back(pattern);
  OptionSet guided{"guide_dots_inverted", with({{"renderer", "doit2"}})};
  guided.options.guideDots = true;
  guided.options.invert = true;
  sets.push_back(guided);
  return sets;
}

host::StereogramPlan planFor(const host::StereogramOptions& options, const Image& depth) {
  std::optional<Image> pattern;
  if (options.pattern) pattern = tile();
  return host::planStereogram(options, depth.width, depth.height, pattern, "tall.png");
}

TEST(ParallelStereogram, EveryOptionSetGivesTheSerialPicture) {
  const Image depth = tallScene();
  for (const OptionSet& set : optionSets()) {
    const host::StereogramPlan plan = planFor(set.options, depth);
    const host::Picture serial = host::renderStereogram(plan, depth);
    for (int workers : {2, 3, 8}) {
      host::ImageRows rows(depth);
      host::PictureCollector out;
      renderWithWorkers(plan, rows, out, workers);
      ASSERT_EQ(out.picture().width, serial.width) << set.name;
      ASSERT_EQ(out.picture().height, serial.height) << set.name;
      EXPECT_TRUE(out.picture().pixels == serial.pixels)
          << set.name << " with " << workers << " workers";
    }
  }
  EXPECT_TRUE(noChildrenLeft());
}

// Rows with a compact form, as a decoder of 8-bit grey holds them: a byte a pixel (an odd width,
// so slots of the ring start at odd bytes), widened as v * 257, each sample as read() gives it.
class CompactGreyRows final : public host::DepthRows {
 public:
  explicit CompactGreyRows(const Image& image) : image_(image) {}
  int width() const override { return image_.width; }
  int height() const override { return image_.height; }
  void read(Rgba16* rows, int count) override {
    for (int i = 0; i < count * image_.width; ++i)
      rows[i] = grey(byteAt(next_ * image_.width + i) * 257u);
    next_ += count;
  }
  std::size_t compactRowBytes() const override { return static_cast<std::size_t>(image_.width); }
  void readCompact(uint8_t* rows, int count) override {
    for (int i = 0; i < count * image_.width; ++i) rows[i] = byteAt(next_ * image_.width + i);
    next_ += count;
  }
  void widenCompact(const uint8_t* rows, int count, Rgba16* out) const override {
    for (int i = 0; i < count * image_.width; ++i) out[i] = grey(rows[i] * 257u);
  }

 private:
  uint8_t byteAt(int index) const { return static_cast<uint8_t>(image_.pixels[index].r >> 8); }

  const Image& image_;
  int next_ = 0;
};

TEST(ParallelStereogram, RowsReadCompactAndWidenedByTheWorkersGiveTheSerialPicture) {
  const Image depth = tallScene();
  for (const OptionSet& set : {optionSets()[0], optionSets()[1], optionSets()[6]}) {
    const host::StereogramPlan plan = planFor(set.options, depth);
    CompactGreyRows serialRows(depth);
    host::PictureCollector serial;
    host::renderStereogram(plan, serialRows, serial);
    for (int workers : {2, 5}) {
      CompactGreyRows rows(depth);
      host::PictureCollector out;
      renderWithWorkers(plan, rows, out, workers);
      EXPECT_TRUE(out.picture().pixels == serial.picture().pixels)
          << set.name << " with " << workers << " workers";
    }
  }
  EXPECT_TRUE(noChildrenLeft());
}

TEST(ParallelStereogram, PicturesOfOneOrTwoRowsNeedNoMoreWorkersThanBands) {
  for (int height : {1, 2, 3}) {
    const Image depth(150, height);
    const host::StereogramPlan plan = planFor({}, depth);
    host::ImageRows rows(depth);
    host::PictureCollector out;
    renderWithWorkers(plan, rows, out, 8);
    EXPECT_TRUE(out.picture().pixels == host::renderStereogram(plan, depth).pixels) << height;
  }
  EXPECT_TRUE(noChildrenLeft());
}

// Depth that turns out to be corrupt after some bands have been handed out.
class CorruptAfter final : public host::DepthRows {
 public:
  CorruptAfter(const Image& depth, int goodRows) : rows_(depth), depth_(depth), left_(goodRows) {}
  int width() const override { return depth_.width; }
  int height() const override { return depth_.height; }
  void read(Rgba16* rows, int count) override {
    left_ -= count;
    if (left_ < 0) throw host::Error(host::ErrorKind::kInput, "tall.png: corrupt PNG (bad CRC)");
    rows_.read(rows, count);
  }

 private:
  host::ImageRows rows_;
  const Image& depth_;
  int left_;
};

// A picture file that cannot take more after some rows.
class FullAfter final : public host::PictureRows {
 public:
  explicit FullAfter(int rows) : left_(rows) {}
  void begin(int, int) override {}
  void write(const uint32_t*, int count) override {
    left_ -= count;
    if (left_ < 0) throw host::Error(host::ErrorKind::kInput, "cannot write out.png: disk full");
  }

 private:
  int left_;
};

TEST(ParallelStereogram, AFailureMidStreamEndsEveryWorkerWithTheOneError) {
  const Image depth = tallScene();
  const host::StereogramPlan plan = planFor({}, depth);
  // In the first band, read while the key strip is painted and before any worker is forked; in
  // a later one, while the workers render.
  for (int goodRows : {0, 10, 700}) {
    host::PictureCollector collected;
    CorruptAfter corrupt(depth, goodRows);
    try {
      renderWithWorkers(plan, corrupt, collected, 4);
      FAIL() << "no error after " << goodRows << " rows";
    } catch (const host::Error& error) {
      EXPECT_EQ(std::string(error.what()), "tall.png: corrupt PNG (bad CRC)");
    }
    EXPECT_TRUE(noChildrenLeft());
  }

  host::ImageRows rows(depth);
  FullAfter full(500);
  try {
    renderWithWorkers(plan, rows, full, 4);
    FAIL() << "no error";
  } catch (const host::Error& error) {
    EXPECT_EQ(std::string(error.what()), "cannot write out.png: disk full");
  }
  EXPECT_TRUE(noChildrenLeft());
}

TEST(ParallelStereogram, WorkersGrowWithTheWorkUpToTheJobs) {
  const auto plan = [](int width, int height, const char* oversample) {
    return planFor(with({{"oversample", oversample}}), Image(width, height));
  };
  EXPECT_EQ(stereogramWorkers(plan(100, 100, "1"), 15), 1);  // a thumbnail: no worker pays off
  EXPECT_EQ(stereogramWorkers(plan(3000, 2000, "1"), 1), 1);
  EXPECT_EQ(stereogramWorkers(plan(3000, 2000, "8"), 15), 15);
  EXPECT_EQ(stereogramWorkers(plan(3000, 2000, "8"), 4), 4);
  const int few = stereogramWorkers(plan(640, 400, "1"), 15);
  const int more = stereogramWorkers(plan(640, 400, "8"), 15);
  EXPECT_LT(few, more);
  EXPECT_GE(few, 1);
}

}  // namespace
}  // namespace veldot::workers
