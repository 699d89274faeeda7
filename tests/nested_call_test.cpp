// A host whose pixel callback calls the library again on the same thread: the nested call
// returns at once and touches nothing, and the outer call paints what it paints alone.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "frame/surface/row_store.h"
#include "pattern/random_source.h"
#include "support/recording_platform.h"
#include "support/rows.h"
#include "veldot.h"

namespace {

constexpr int16_t kWidth = 60;
constexpr int16_t kHeight = 6;
constexpr int16_t kStrip = 10;
constexpr int16_t kLevels = 3;

// One entry point run as the outer call, with its arguments fixed so that the run alone and the
// nested runs differ in nothing but the callback.
struct Outer {
  const char* name;
  std::function<int16_t(fake::Window&, const COLORREF* levels)> call;
};

// One entry point called from inside the outer call. The answers are widened to uint32_t so that
// functions with different return types fit one table.
struct Nested {
  const char* name;
  std::function<uint32_t(fake::Window&, const COLORREF* levels)> call;
  uint32_t refused;  // what the nested call answers
};

const Outer kOuterCalls[] = {
    {"DOIT", [](fake::Window& w,
                const COLORREF* l) { return DOIT(w.hwnd(), w.hdc(), l, kStrip, kLevels); }},
    {"DOIT2", [](fake::Window& w,
                 const COLORREF* l) { return DOIT2(w.hwnd(), w.hdc(), l, kStrip, kLevels); }},
    {"RDSGEN 1",
     [](fake::Window& w, const COLORREF* l) {
       return RDSGEN(w.hwnd(), w.hdc(), l, kStrip, kLevels, 1, 2);
     }},
    {"RDSGEN 2",
     [](fake::Window& w, const COLORREF* l) {
       return RDSGEN(w.hwnd(), w.hdc(), l, kStrip, kLevels, 2, 1);
     }},
    {"RDSGEN 3",
     [](fake::Window& w, const COLORREF* l) {
       return RDSGEN(w.hwnd(), w.hdc(), l, kStrip, kLevels, 3, 1);
     }},
    {"SETKEYRAND",
     [](fake::Window& w, const COLORREF* l) {
       return SETKEYRAND(w.hwnd(), w.hdc(), l, kStrip, kLevels);
     }},
};

// The refused value is 0 for the drawing calls and SDITHCOL, but 1 for WEP, which still reports
// success from inside another call.
const Nested kNestedCalls[] = {
    {"DOIT",
     [](fake::Window& w, const COLORREF* l) {
       return uint32_t(DOIT(w.hwnd(), w.hdc(), l, kStrip, kLevels));
     },
     0},
    {"DOIT2",
     [](fake::Window& w, const COLORREF* l) {
       return uint32_t(DOIT2(w.hwnd(), w.hdc(), l, kStrip, kLevels));
     },
     0},
    {"RDSGEN",
     [](fake::Window& w, const COLORREF* l) {
       return uint32_t(RDSGEN(w.hwnd(), w.hdc(), l, kStrip, kLevels, 3, 1));
     },
     0},
    {"SETKEYRAND",
     [](fake::Window& w, const COLORREF* l) {
       return uint32_t(SETKEYRAND(w.hwnd(), w.hdc(), l, kStrip, kLevels));
     },
     0},
    {"SDITHCOL", [](fake::Window&, const COLORREF*) { return uint32_t(SDITHCOL()); }, 0},
    {"WEP", [](fake::Window&, const COLORREF*) { return uint32_t(uint16_t(WEP(0))); }, 1},
};

// A depth picture in the tests' level colours right of a strip of letters.
void paintScene(fake::Window& window) {
  for (int16_t y = 0; y < kHeight; ++y) {
    for (int16_t x = 0; x < kWidth; ++x) {
      // Letters vary with column and row, and levels come in bands nine columns wide that shift by
      // one level per row: column 20 has level 2 in row 0 and (2 + 1) % 3 = 0 in row 1. Shifted
      // rows make a mix-up between rows visible.
      window.at(x, y) = x < kStrip ? rows::letter(static_cast<char>('A' + (x * 7 + y) % 5))
                                   : rows::levelColour((x / 9 + y) % kLevels);
    }
  }
}

// The library's state as it was at load, so that both runs start alike.
void resetLibraryState() {
  // The row arrays and the random state both outlive a call and can feed into the next picture, so
  // a comparison of two runs needs both put back.
  veldot::rowStore() = veldot::RowStore{};
  veldot::randomState() = veldot::RandomState{};
}

// Each outer call is run once undisturbed as the reference, then once for every nested entry point
// with the callbacks installed. Return value and pixels must match the reference, and the inner
// window must stay unused.
TEST(NestedCall, ReturnsAtOnceAndLeavesTheOuterCallsPictureAsItIsAlone) {
  const std::vector<COLORREF> levels = rows::levelTable(kLevels);
  for (const Outer& outer : kOuterCalls) {
    fake::Window alone(kWidth, kHeight);
    paintScene(alone);
    resetLibraryState();
    const int16_t rowsAlone = outer.call(alone, levels.data());

    for (const Nested& nested : kNestedCalls) {
      fake::Window window(kWidth, kHeight);
      paintScene(window);
      fake::Window inner(kWidth, kHeight);
      // The scene is painted through at, which leaves the call log empty; the check on inner.calls
      // at the end relies on that.
      paintScene(inner);
      std::vector<uint32_t> answers;
      int reads = 0;
      // Into the library again at every 17th pixel read or written.
      const auto callBack = [&] {
        // The counter runs over reads and writes together, so the library is entered in both
        // phases. A call that writes all 360 pixels is interrupted at least 21 times.
        if (++reads % 17 == 0) answers.push_back(nested.call(inner, levels.data()));
      };
      window.readOverride = [&](int16_t x, int16_t y) {
        callBack();
        // The override supplies the value the library sees, so it has to hand back the real pixel
        // for the picture to stay comparable.
        return window.at(x, y);
      };
      window.onWrite = [&](int16_t, int16_t) { callBack(); };
      // The reset comes right before the outer call, as in the run alone, so that both start from
      // equal state.
      resetLibraryState();
      EXPECT_EQ(outer.call(window, levels.data()), rowsAlone) << outer.name << " / " << nested.name;
      for (int16_t y = 0; y < kHeight; ++y) {
        EXPECT_EQ(window.row(y), alone.row(y))
            << outer.name << " / " << nested.name << " row " << y;
      }
      // With no answers the next comparison would hold two empty vectors and pass without having
      // tested a nested call.
      ASSERT_FALSE(answers.empty()) << outer.name;
      EXPECT_EQ(answers, std::vector<uint32_t>(answers.size(), nested.refused)) << nested.name;
      EXPECT_TRUE(inner.calls.empty())
          << outer.name << " / " << nested.name << ": the nested call touched its window";
    }
  }
}

// Once the outer call has ended, the same thread calls in as usual.
TEST(NestedCall, AfterTheOuterCallEndsCallsRunAgain) {
  const std::vector<COLORREF> levels = rows::levelTable(kLevels);
  fake::Window window(kWidth, kHeight);
  paintScene(window);
  // Starting at true lets the first read make the nested call. Its answer 0 turns the flag false
  // and stops further attempts, so a false flag afterwards shows that the callback ran and was
  // refused.
  bool nestedRan = true;
  window.readOverride = [&](int16_t x, int16_t y) {
    if (nestedRan)
      nestedRan = SETKEYRAND(window.hwnd(), window.hdc(), levels.data(), kStrip, 2) != 0;
    return window.at(x, y);
  };
  EXPECT_EQ(DOIT2(window.hwnd(), window.hdc(), levels.data(), kStrip, kLevels), kHeight);
  EXPECT_FALSE(nestedRan);
  window.readOverride = nullptr;
  // The same call that was refused inside DOIT2 now returns the full height, so the end of the
  // outer call has lifted the refusal.
  EXPECT_EQ(SETKEYRAND(window.hwnd(), window.hdc(), levels.data(), kStrip, 2), kHeight);
}

}  // namespace
