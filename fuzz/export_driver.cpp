/*
 * Turns one input record at a time into a library call and aborts when the call breaks a promise.
 * A window call goes through render(), which reads the arguments into a CallShape, charges its
 * cost to budgetLeft_, opens the pixel watch with limits drawn from that shape, makes the call,
 * closes the watch and passes the result to checkRenderer(). Records that rewrite tables_ or
 * change scene_ make no library call; they alter the colours that later calls receive.
 */
#include "export_driver.h"

#include <vector>

#include "call_budget.h"
#include "check.h"
#include "pattern/random_source.h"
#include "random_jump.h"
#include "veldot.h"
#include "work_bound.h"

namespace fuzz {

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

uint32_t randomState() {
  return veldot::randomState().value;
}

// Every call reads and writes only the strip and the window's columns of its rows; the key strip
// painter writes the strip alone, DOIT never writes it, and no renderer writes past the window.
CallWatch::Limits limitsOf(const CallShape& shape) {
  // The strip may be wider than the window, so pixel calls are allowed up to the larger of the
  // two. With width 100 and strip 30, DirectShift may touch columns 0..99 and write 30..99; with
  // strip 150 the write range 150..99 is empty, so any write aborts.
  const int32_t columns = std::max(shape.columns(), shape.strip());
  switch (shape.renderer) {
    case Renderer::KeyStrip:
      return {shape.rows(), shape.strip(), 0, shape.strip(), workBound(shape)};
    case Renderer::DirectShift:
      return {shape.rows(), columns, shape.strip(), shape.columns(), workBound(shape)};
    case Renderer::ChainedConstraint:
    case Renderer::Method:
      break;
  }
  return {shape.rows(), columns, 0, shape.columns(), workBound(shape)};
}

}  // namespace

bool ExportDriver::step(ByteReader& in) {
  const uint8_t operation = in.u8();
  // Only the renderers use this bit: 0x13 is DOIT with the rectangle left unset, 0x03 the same
  // call with it set. The top three bits are ignored.
  const bool setsRect = (operation & 0x10) == 0;
  switch (operation & 0x0F) {
    case 0: {
      const int16_t exitCode = in.i16();
      FUZZ_CHECK(WEP(exitCode) == 1, "WEP(%d) did not return 1", exitCode);
      break;
    }
    case 1:
      drawDots(in);
      break;
    case 2:
      lookUpLevel(in);
      break;
    case 3:
      render(in, Renderer::DirectShift, setsRect);
      break;
    case 4:
      render(in, Renderer::KeyStrip, setsRect);
      break;
    case 5:
      render(in, Renderer::ChainedConstraint, setsRect);
      break;
    case 6:
      render(in, Renderer::Method, setsRect);
      break;
    case 7:
      FUZZ_CHECK(___EXPORTEDSTUB() == 0, "___EXPORTEDSTUB did not return 0");
      break;
    case 8:
      tables_.rewrite(in);
      break;
    case 9:
      scene_.repattern(in);
      break;
    case 10:
      scene_.repaint(in, tables_);
      break;
    default:
      break;
  }
  // Only lookUpLevel() and render() spend the budget; the caller's cap on records bounds the other
  // operations.
  return budgetLeft_ > 0;
}

void ExportDriver::drawDots(ByteReader& in) {
  const int draws = in.u8() + 1;
  for (int i = 0; i < draws; ++i) {
    const uint32_t expected = stateAfterDraws(randomState(), 1);
    const COLORREF dot = SDITHCOL();
    FUZZ_CHECK(dot == kWhite || dot == kBlack, "SDITHCOL gave 0x%08X", dot);
    FUZZ_CHECK(randomState() == expected, "SDITHCOL did not advance the source by one draw");
  }
}

void ExportDriver::lookUpLevel(ByteReader& in) {
  const COLORREF colour = in.u32();
  const int16_t levelCount = in.i16();
  // A negative count must read nothing, so it gets an empty table; copy() alone would hand out as
  // many entries as its magnitude, five for -5.
  const std::vector<COLORREF> table = tables_.copy(levelCount < 0 ? 0 : levelCount);
  const int16_t level = GETLEVELNUM(colour, table.data(), levelCount);
  if (levelCount <= 0) {
    FUZZ_CHECK(level == 0, "GETLEVELNUM with count %d gave %d", levelCount, level);
    return;
  }
  FUZZ_CHECK(level >= 0 && level < levelCount, "GETLEVELNUM gave %d of %d", level, levelCount);
  // Level 0 stands both for a match in entry 0 and for no match, so the last check tells the two
  // apart. The range check has to pass before level can index the table.
  FUZZ_CHECK(level == 0 || table[level] == colour, "GETLEVELNUM gave %d, a different colour",
             level);
  for (int16_t i = 0; i < level; ++i) {
    FUZZ_CHECK(table[i] != colour, "GETLEVELNUM gave %d, not the first match %d", level, i);
  }
  if (level == 0 && table[0] != colour) {
    for (int16_t i = 1; i < levelCount; ++i) {
      FUZZ_CHECK(table[i] != colour, "GETLEVELNUM gave 0 for entry %d's colour", i);
    }
  }
  // A count of 32767 costs 2048, so the whole budget covers 256 such lookups. The min stops the
  // unsigned budget from wrapping below zero.
  budgetLeft_ -= std::min<uint64_t>(budgetLeft_, uint64_t(levelCount) / 16 + 1);
}

void ExportDriver::render(ByteReader& in, Renderer renderer, bool setsRect) {
  // Braces evaluate their initialisers left to right, so the fields are read in record order.
  CallShape shape{renderer, in.i16(), in.i16(), in.i16(), in.i16()};
  int16_t depthDivisor = 0;
  if (renderer == Renderer::Method) {
    shape.method = in.i16();
    depthDivisor = in.i16();
  }
  if (!setsRect) shape.width = shape.height = 0;  // the library's rectangle starts zeroed
  // Comes before the window, table and limits are built, so they all use the shape as it stands
  // after fitting. If this takes the budget to 0, the call still runs and is checked, and then
  // step() returns false.
  budgetLeft_ -= std::min(budgetLeft_, fitToBudget(shape));

  FuzzWindow window;
  window.rect = RECT{0, 0, int16_t(shape.width), int16_t(shape.height)};
  window.setsRect = setsRect;
  window.scene = &scene_;
  // The key strip painter may read as many dot colours as its count's magnitude says; a renderer
  // as many levels as a positive count says.
  const bool keyStrip = renderer == Renderer::KeyStrip;
  const auto count = int16_t(shape.levelCount);
  const std::vector<COLORREF> table = tables_.copy(keyStrip || count > 0 ? count : 0);

  const uint32_t stateBefore = randomState();
  callWatch().begin(limitsOf(shape));
  int16_t result = 0;
  if (renderer == Renderer::Method) {
    result = RDSGEN(window.hwnd(), window.hdc(), table.data(), int16_t(shape.stripWidth), count,
                    int16_t(shape.method), depthDivisor);
  } else {
    result = callRenderer(shape, window, table.data());
  }
  // Clears the limits but keeps the counts, which checkRenderer() still needs.
  callWatch().end();
  checkRenderer(shape, result, stateBefore);
}

int16_t ExportDriver::callRenderer(const CallShape& shape, FuzzWindow& window,
                                   const COLORREF* table) {
  const auto strip = int16_t(shape.stripWidth);
  const auto count = int16_t(shape.levelCount);
  switch (shape.renderer) {
    case Renderer::DirectShift:
      return DOIT(window.hwnd(), window.hdc(), table, strip, count);
    case Renderer::KeyStrip:
      return SETKEYRAND(window.hwnd(), window.hdc(), table, strip, count);
    case Renderer::ChainedConstraint:
      return DOIT2(window.hwnd(), window.hdc(), table, strip, count);
    case Renderer::Method:
      break;
  }
  return 0;
}

void ExportDriver::checkRenderer(const CallShape& shape, int16_t result, uint32_t stateBefore) {
  // The raw height is expected, not rows(): a bottom of -5 must come back as -5.
  FUZZ_CHECK(result == shape.height, "returned %d for a window %d high", result, shape.height);
  const CallWatch& watch = callWatch();
  switch (shape.renderer) {
    case Renderer::KeyStrip: {
      FUZZ_CHECK(watch.reads() == 0, "SETKEYRAND read %llu pixels",
                 static_cast<unsigned long long>(watch.reads()));
      if (shape.levelCount == 0) break;  // no colours to pick from: the painter's own choice
      // The watch already rejects writes outside the strip and second writes to a pixel, so a
      // matching total means each strip pixel was painted exactly once.
      const uint64_t pixels = uint64_t(shape.rows()) * uint64_t(shape.strip());
      FUZZ_CHECK(watch.writes() == pixels, "SETKEYRAND wrote %llu of %llu strip pixels",
                 static_cast<unsigned long long>(watch.writes()),
                 static_cast<unsigned long long>(pixels));
      // Counted from the seed and not from stateBefore: 4 rows of 3 columns must leave the state
      // 12 draws past the seed, and an empty strip must leave the seed itself.
      FUZZ_CHECK(randomState() == stateAfterDraws(uint16_t(veldot::kKeySeed), pixels),
                 "SETKEYRAND did not leave the source one draw past the seed per pixel");
      break;
    }
    case Renderer::ChainedConstraint:
      FUZZ_CHECK(randomState() == stateBefore, "DOIT2 touched the random source");
      break;
    case Renderer::Method:
      FUZZ_CHECK(randomState() == stateBefore, "RDSGEN touched the random source");
      if (shape.method < 1 || shape.method > 3) {
        FUZZ_CHECK(watch.reads() == 0, "RDSGEN method %d read pixels", shape.method);
      }
      break;
    case Renderer::DirectShift:
      break;  // reseeds, then draws only where a source wraps negative
  }
}

}  // namespace fuzz
