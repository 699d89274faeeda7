#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "band_writer.h"
#include "parallel_stereogram.h"

namespace veldot::workers {

namespace {

// Window pixels a worker must have to render to be worth starting: a few milliseconds of work,
// against the fraction of one that forking and warming up a worker costs. Since each row's strip
// is drawn and its hidden surfaces found by the worker, a quarter million pays: at
// --oversample 1, 1000x600 took 34 ms on the command alone and 21 ms on 2 workers, 1500x1000
// 32 ms on 3 and 28 ms on 6 (an eighth of a million was no faster).
constexpr long long kWorkPerWorker = 1 << 18;
// Bands per worker: enough that a worker held up (by a busier band, or by the machine) leaves
// the others work to do, and small, so that the first bands are soon read and the ring of
// bands in flight (kSlotsPerWorker of them a worker) is a small part of the picture. At
// 6000x4000 with 15 workers, 16 took 300 ms where 4 took 336 ms, with a quarter of the ring;
// 32 and 64 were no faster.
constexpr int kBandsPerWorker = 16;
// Bands in flight per worker: one rendering, the next handed to it, and one read ahead or
// waiting to be written.
constexpr int kSlotsPerWorker = 3;
// Window pixels a band holds at most, as the band renderer cuts them (to keep a band's window in
// the cache): every worker holds the window of the band it renders, and the ring
// kSlotsPerWorker bands' depth and rows a worker, so on a tall picture small bands keep the
// memory down too.
constexpr long long kBandWork = 1 << 18;

long long windowWork(const host::StereogramPlan& plan) {
  return static_cast<long long>(plan.oversample) * (plan.settings.stripWidth + plan.depthWidth) *
         plan.depthHeight;
}

int bandsFor(const host::StereogramPlan& plan, int workers) {
  const long long bySize = (windowWork(plan) + kBandWork - 1) / kBandWork;
  return static_cast<int>(std::min<long long>(
      std::max<long long>(bySize, workers * kBandsPerWorker), plan.depthHeight));
}

// Each band's depth rows and stereogram rows, in slots reused round the ring. The depth goes in
// the form the file's rows are decoded in where they have one (an 8-bit grey row takes an eighth
// of its widened size), and each worker widens its band's: that work leaves this process, where
// reading is the one thing done in turn, and the ring's pages, each of which costs a fault and
// its clearing, are fewer.
class BandRing {
 public:
  BandRing(const host::StereogramBands& bands, const host::DepthRows& depth, int slots)
      : slots_(slots),
        compactRowBytes_(depth.compactRowBytes()),
        depthBytes_(
            static_cast<std::size_t>(bands.bandRows()) *
            (compactRowBytes_ != 0 ? compactRowBytes_ : bands.depthWidth() * sizeof(host::Rgba16))),
        rowPixels_(static_cast<std::size_t>(bands.bandRows()) * bands.width()),
        depth_(slots * depthBytes_),
        rows_(slots * rowPixels_ * sizeof(uint32_t)) {}

  int slots() const { return slots_; }

  // Reads the next rows of depth, those of band, into its slot.
  void read(host::DepthRows& depth, int band, int rows) const {
    if (compactRowBytes_ != 0) {
      depth.readCompact(depthSlot(band), rows);
    } else {
      depth.read(reinterpret_cast<host::Rgba16*>(depthSlot(band)), rows);
    }
  }

  // Band's depth rows, widened into widened (resized as it must be) where the slot holds them
  // compact.
  const host::Rgba16* bandDepth(const host::DepthRows& depth, int band, int rows,
                                std::vector<host::Rgba16>& widened) const {
    if (compactRowBytes_ == 0) return reinterpret_cast<const host::Rgba16*>(depthSlot(band));
    widened.resize(static_cast<std::size_t>(rows) * depth.width());
    depth.widenCompact(depthSlot(band), rows, widened.data());
    return widened.data();
  }

  uint32_t* rows(int band) const {
    return reinterpret_cast<uint32_t*>(rows_.data()) + slotOf(band) * rowPixels_;
  }

 private:
  std::size_t slotOf(int band) const { return static_cast<std::size_t>(band % slots_); }
  uint8_t* depthSlot(int band) const {
    return reinterpret_cast<uint8_t*>(depth_.data()) + slotOf(band) * depthBytes_;
  }

  int slots_;
  std::size_t compactRowBytes_;
  std::size_t depthBytes_;
  std::size_t rowPixels_;
  SharedMemory depth_;
  SharedMemory rows_;
};

// Paints the key strip while a thread reads the first bands into the ring, until the strip is
// painted or the ring is full: both must be done before the workers are forked, and neither needs
// the other. The painting is the longer and is what the workers wait for, so it keeps this
// thread: a new thread may wait its turn on a busy core, and then only the reading ahead waits.
// The bands read.
int readWhilePainting(host::StereogramBands& bands, const BandRing& ring, host::DepthRows& depth) {
  std::atomic<bool> painted = false;
  std::exception_ptr failure;
  int read = 0;
  std::thread reader;
  try {
    reader = std::thread([&] {
      try {
        // The first band even when the strip is painted first: a file read whole is decoded
        // on its first read, and the workers would wait for that after they are forked.
        while (read < ring.slots() && (read == 0 || !painted.load(std::memory_order_relaxed))) {
          ring.read(depth, read, bands.rowsOf(read));
          ++read;
        }
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    bands.paintKeyStrip();  // no thread: painted, then every band read here
    return 0;
  }
  try {
    bands.paintKeyStrip();
  } catch (...) {
    painted = true;
    reader.join();
    throw;
  }
  painted = true;
  reader.join();
  if (failure) std::rethrow_exception(failure);
  return read;
}

}  // namespace

int stereogramWorkers(const host::StereogramPlan& plan, int jobs) {
  const long long work = windowWork(plan);
  return static_cast<int>(std::clamp(work / kWorkPerWorker, 1LL, std::max(jobs, 1) * 1LL));
}

void renderStereogram(const host::StereogramPlan& plan, host::DepthRows& depth,
                      host::PictureRows& out, int jobs) {
  const int workers = stereogramWorkers(plan, jobs);
  if (workers == 1) {
    host::renderStereogram(plan, depth, out);
  } else {
    renderWithWorkers(plan, depth, out, workers);
  }
}

void renderWithWorkers(const host::StereogramPlan& plan, host::DepthRows& sourceDepth,
                       host::PictureRows& finished, int workers) {
  host::GridStreams streams(plan, sourceDepth, finished);
  host::DepthRows& depth = streams.depth();
  host::PictureRows& out = streams.out();
  host::StereogramBands bands(plan, bandsFor(plan, workers));
  // Made before the fork and let go after the last band is written, while the workers still
  // map it: the last process to let shared memory go frees its pages (1.5 ms for a 1500x1000
  // picture's ring), and a worker ending does that while this process finishes the picture.
  std::optional<BandRing> ringHeld(std::in_place, bands, depth,
                                   std::min(bands.bandCount(), workers * kSlotsPerWorker));
  const BandRing& ring = *ringHeld;
  int read = readWhilePainting(bands, ring, depth);
  // Bands below read are read, those below the writer's count written; waiting holds those read
  // and not yet handed to a worker.
  std::deque<int> waiting;
  for (int band = 0; band < read; ++band) waiting.push_back(band);
  int started = 0;
  // Each worker is handed its next band while it renders one, so that it never waits for this
  // thread between bands; but only while more bands are left than workers, so that none of the
  // last bands waits behind another while a worker is idle.
  const auto startWaiting = [&](WorkerPool& pool) {
    while (!waiting.empty() &&
           (pool.hasIdleWorker() || (pool.hasRoom() && bands.bandCount() - started > workers))) {
      pool.start(waiting.front());
      waiting.pop_front();
      ++started;
    }
  };
  // Each worker is handed its first band as soon as it is forked, so the first bands are being
  // rendered while the rest are forked (15 forks take about 3 ms).
  std::vector<host::Rgba16> widened;  // each worker's own copy
  WorkerPool pool(0, [&](int band) {
    bands.render(band, ring.bandDepth(depth, band, bands.rowsOf(band), widened), ring.rows(band));
  });
  for (int i = std::min(workers, bands.bandCount()); i > 0; --i) {
    pool.addWorker();
    startWaiting(pool);
  }
  bands.begin(out);
  // Started after the fork: a worker is a copy of this process's one thread.
  BandWriter writer(
      out, bands.bandCount(), [&](int band) { return ring.rows(band); },
      [&](int band) { return bands.rowsOf(band); });

  int rendered = 0;
  const auto finish = [&](int band) {
    writer.rendered(band);
    // Workers are let go as soon as no band is left for them, so they end while the last bands
    // are rendered and written; the one of the last band keeps the ring until it is let go.
    if (++rendered < bands.bandCount() && read == bands.bandCount() && waiting.empty()) {
      pool.releaseIdle();
    }
  };
  for (;;) {
    // Cleared before the count is taken, so a band written after it wakes the wait below.
    writer.clearWake();
    const int written = writer.written();
    if (written == bands.bandCount()) break;
    startWaiting(pool);
    if (const auto band = pool.finished(0)) {
      finish(*band);
      continue;
    }
    // While the workers render and the writer writes, the next band is read into a free slot.
    if (read < bands.bandCount() && read - written < ring.slots()) {
      ring.read(depth, read, bands.rowsOf(read));
      waiting.push_back(read++);
      continue;
    }
    if (const auto band = pool.finished(-1, writer.wakeFd())) finish(*band);
  }
  writer.finish();
  ringHeld.reset();
  pool.closeInBackground();
}

}  // namespace veldot::workers
