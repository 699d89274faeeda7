#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>

#include "input_failure.h"
#include "veldot_image.h"

namespace veldot::image {

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kMostDefault = uint64_t{2} << 30;

// 0 until a command sets it: the default then. Atomic because the pool's threads read it.
std::atomic<uint64_t> budget{0};

std::string mebibytes(uint64_t bytes) {
  return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

}  // namespace

uint64_t defaultMemoryBudget() {
  // 2 GiB holds any picture the streamed readers take within --max-pixels many times over, and a
  // whole-decoded one of some 250 million pixels; half the machine (or of an address-space
  // limit) leaves the rest for the renderer, the workers and whatever else runs beside it.
  uint64_t most = kMostDefault;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0) {
    most = std::min(most, static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 2);
  }
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    most = std::min(most, static_cast<uint64_t>(limit.rlim_cur) / 2);
  }
  return std::max(most, 16 * kMiB);
}

void setMemoryBudget(uint64_t bytes) {
  budget.store(bytes);
}

uint64_t memoryBudget() {
  const uint64_t set = budget.load();
  return set != 0 ? set : defaultMemoryBudget();
}

void checkMemoryBudget(const std::string& subject, const std::string& what, uint64_t bytes) {
  const uint64_t most = memoryBudget();
  if (bytes <= most) return;
  failInputOutput(subject + ": " + what + " takes " + mebibytes(bytes) +
                  ", more than --max-memory " + mebibytes(most) +
                  "; give a larger --max-memory to take it");
}

uint64_t parseMemorySize(const std::string& text) {
  uint64_t number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  uint64_t unit = 1;
  if (stop + 1 == end) {
    switch (*stop) {
      case 'K':
      case 'k':
        unit = uint64_t{1} << 10;
        break;
      case 'M':
      case 'm':
        unit = kMiB;
        break;
      case 'G':
      case 'g':
        unit = uint64_t{1} << 30;
        break;
      case 'T':
      case 't':
        unit = uint64_t{1} << 40;
        break;
      default:
        unit = 0;
    }
  } else if (stop != end) {
    unit = 0;
  }
  // Below 16 MiB not even the streamed readers' buffers fit.
  if (error != std::errc{} || stop == text.data() || unit == 0 ||
      number > (UINT64_MAX >> 1) / unit || number * unit < 16 * kMiB) {
    throw host::Error(host::ErrorKind::kUsage,
                      "--max-memory takes a size of 16M or more, in bytes or with K, M, G or T "
                      "(powers of 1024), e.g. 512M or 4G, not '" +
                          text + "'");
  }
  return number * unit;
}

}  // namespace veldot::image
