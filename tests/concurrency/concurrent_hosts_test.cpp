// Several hosts in one process, each on windows of its own, calling into the one loaded library
// at once. Calls are serialised, so the outcome must be that of the same calls made one after the
// other in some order: pictures that depend only on their own window come out exactly as when
// made alone, and the shared random source loses and repeats no draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "concurrency/host_round.h"
#include "support/memory_window.h"
#include "support/random_reference.h"
#include "veldot.h"
#include "veldot_platform.h"

namespace {

using Picture = std::vector<COLORREF>;

constexpr int kHosts = 4;
constexpr int kRounds = 24;

// The pictures of every round of every host, made one call after another.
std::vector<std::vector<host::RoundPictures>> picturesAlone() {
  std::vector<std::vector<host::RoundPictures>> pictures(kHosts);
  for (int h = 0; h < kHosts; ++h) {
    for (int r = 0; r < kRounds; ++r) pictures[h].push_back(host::runRound(h, r));
  }
  return pictures;
}

// Runs every job on a thread of its own, all released together.
void runTogether(const std::vector<std::function<void()>>& jobs) {
  std::latch start(static_cast<std::ptrdiff_t>(jobs.size()));
  std::vector<std::thread> threads;
  for (const auto& job : jobs) {
    threads.emplace_back([&start, &job] {
      start.arrive_and_wait();
      job();
    });
  }
  for (std::thread& thread : threads) thread.join();
}

bool isDot(COLORREF colour) {
  return colour == reference::kWhite || colour == reference::kBlack;
}

// Key strips and renderers reseed the random source or leave it alone, and within their limits
// read only their own window, so each host's pictures are those it makes alone (DOIT's random
// dots included), while another host draws dots and a third repaints rows from what the method
// renderer last left behind.
TEST(ConcurrentHosts, EachHostGetsThePicturesItsCallsGiveAlone) {
  const auto alone = picturesAlone();
  // A repaint (RDSGEN with no method) paints every row with the last row some method call left;
  // calls are whole, so every row of a repaint is one and the same such row.
  std::vector<Picture> lastMethodRows;
  for (int h = 0; h < kHosts; ++h) {
    for (int r = 0; r < kRounds; ++r) {
      if (host::usesMethodRows(host::rendererFor(h, r))) {
        lastMethodRows.push_back(host::lastRow(alone[h][r].rendered));
      }
    }
  }
  std::atomic<int> hostsBusy{kHosts};
  std::atomic<int> mismatches{0};
  std::vector<std::function<void()>> jobs;
  for (int h = 0; h < kHosts; ++h) {
    jobs.emplace_back([h, &alone, &mismatches, &hostsBusy] {
      for (int r = 0; r < kRounds; ++r) {
        if (!(host::runRound(h, r) == alone[h][r])) ++mismatches;
      }
      --hostsBusy;
    });
  }
  jobs.emplace_back([&hostsBusy, &mismatches] {
    do {
      for (int i = 0; i < 64; ++i) {
        if (!isDot(SDITHCOL())) ++mismatches;
      }
    } while (hostsBusy.load() > 0);
  });
  jobs.emplace_back([&hostsBusy, &mismatches, &lastMethodRows] {
    constexpr int kRows = 4;
    host::MemoryWindow window(host::kWidth, kRows);
    do {
      RDSGEN(window.hwnd(), window.hdc(), nullptr, host::kStripWidth, 1, 0, 1);
      const Picture painted = window.pixels();
      const Picture row = host::lastRow(painted);
      for (int y = 0; y < kRows; ++y) {
        if (!std::equal(row.begin(), row.end(), painted.begin() + y * host::kWidth)) ++mismatches;
      }
      if (std::find(lastMethodRows.begin(), lastMethodRows.end(), row) == lastMethodRows.end()) {
        ++mismatches;
      }
    } while (hostsBusy.load() > 0);
  });
  runTogether(jobs);
  EXPECT_EQ(mismatches.load(), 0);
}

// Renderers that never touch the random source run beside hosts drawing dots: together the draws
// are exactly the next draws of the source, none lost, none taken twice.
TEST(ConcurrentHosts, DotDrawsAreNeitherLostNorRepeated) {
  constexpr int kDrawers = 3;
  constexpr int kDraws = 3000;
  const Picture keyStrip = host::runRound(0, 0).keyStrip;
  std::vector<int> rounds;
  for (int r = 0; r < kRounds; ++r) {
    if (!host::touchesRandomSource(host::rendererFor(1, r))) rounds.push_back(r);
  }
  std::vector<Picture> renderedAlone;
  for (int r : rounds) renderedAlone.push_back(host::renderRound(1, r, keyStrip));

  host::MemoryWindow none(1, 1);
  SETKEYRAND(none.hwnd(), none.hdc(), nullptr, 0, 1);  // reseeds with the key seed, draws nothing
  std::vector<std::vector<COLORREF>> drawn(kDrawers);
  std::atomic<int> mismatches{0};
  std::vector<std::function<void()>> jobs;
  for (int d = 0; d < kDrawers; ++d) {
    jobs.emplace_back([&dots = drawn[d]] {
      for (int i = 0; i < kDraws; ++i) dots.push_back(SDITHCOL());
    });
  }
  jobs.emplace_back([&] {
    for (size_t i = 0; i < rounds.size(); ++i) {
      if (host::renderRound(1, rounds[i], keyStrip) != renderedAlone[i]) ++mismatches;
    }
  });
  runTogether(jobs);
  EXPECT_EQ(mismatches.load(), 0);

  reference::RandomSource source(42);
  int whitesExpected = 0;
  for (int i = 0; i < kDrawers * kDraws; ++i) whitesExpected += source.dot() == reference::kWhite;
  int whitesDrawn = 0;
  for (const auto& dots : drawn) {
    whitesDrawn += static_cast<int>(std::count(dots.begin(), dots.end(), reference::kWhite));
  }
  EXPECT_EQ(whitesDrawn, whitesExpected);
  // The source stands exactly kDrawers * kDraws draws past the seed.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(SDITHCOL(), source.dot()) << "draw " << i;
}

// One host loads and frees the module through the platform's loader, which runs its start-up
// and its exit procedure each time, while hosts linked to it call its exports, WEP among them.
TEST(ConcurrentHosts, LoadingAndFreeingBesideCallsIsSerialised) {
  constexpr int kCycles = 200;
  std::atomic<bool> cycling{true};
  std::atomic<int> mismatches{0};
  std::vector<std::function<void()>> jobs;
  jobs.emplace_back([&cycling, &mismatches] {
    for (int i = 0; i < kCycles; ++i) {
      HMODULE module = PlatformLoadModule(VELDOT_MODULE_PATH);
      if (module == nullptr) {
        ++mismatches;
        continue;
      }
      auto dot = reinterpret_cast<COLORREF (*)()>(PlatformGetProcByName(module, "SDITHCOL"));
      if (!isDot(dot())) ++mismatches;
      if (PlatformFreeModule(module) != 1) ++mismatches;
    }
    cycling = false;
  });
  jobs.emplace_back([&cycling, &mismatches] {
    do {
      if (WEP(0) != 1 || !isDot(SDITHCOL())) ++mismatches;
    } while (cycling.load());
  });
  runTogether(jobs);
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
