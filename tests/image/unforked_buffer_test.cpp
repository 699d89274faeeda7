// Buffers mapped for this process alone: zero and writable end to end, and from a huge page up
// aligned to huge pages, so that every part of them can be one.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "unforked_buffer.h"

namespace {

using veldot::image::UnforkedBuffer;

constexpr std::size_t kHugePage = std::size_t{2} << 20;

TEST(UnforkedBuffer, IsZeroWritableAndAlignedToHugePagesOnceThatBig) {
  // Below a huge page; one exactly; several and a stray byte; beyond the size touched on threads.
  for (std::size_t size :
       {std::size_t{1}, std::size_t{4097}, kHugePage, 3 * kHugePage + 1, 5 * kHugePage - 4096}) {
    UnforkedBuffer buffer(size);
    ASSERT_EQ(buffer.size(), size);
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.data());
    EXPECT_EQ(address % (size >= kHugePage ? kHugePage : 4096), 0u) << size;
    const std::size_t probes[] = {0, size / 2, size - 1};
    for (std::size_t at : probes) EXPECT_EQ(buffer.data()[at], 0) << size << " at " << at;
    for (std::size_t at : probes) buffer.data()[at] = 0xA5;
    UnforkedBuffer moved(std::move(buffer));
    EXPECT_EQ(moved.data()[size - 1], 0xA5) << size;
    EXPECT_EQ(buffer.data(), nullptr);
  }
}

}  // namespace
