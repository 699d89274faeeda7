#include "animation_flags.h"

#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <cstring>
#include <limits>

#include "frame_range.h"
#include "veldot_workers.h"

namespace veldot::cli {

namespace {

void checkSameSize(const host::Image& frame, const host::Image& first, const std::string& name,
                   const std::string& firstName) {
  if (frame.width == first.width && frame.height == first.height) return;
  throw host::Error(host::ErrorKind::kInput, name + " is " + std::to_string(frame.width) + "x" +
                                                 std::to_string(frame.height) + ", but " +
                                                 firstName + " is " + std::to_string(first.width) +
                                                 "x" + std::to_string(first.height) +
                                                 ": every frame must have the same size");
}

}  // namespace

void addAnimationFlags(CLI::App* command, AnimationFlags& flags, bool range) {
  command->add_option("--fps", flags.fps, "frames per second, 1 to 100; default 12")
      ->type_name("N")
      ->check(wholeNumber(1, 100));
  command
      ->add_option("--loop", flags.loop,
                   "times the animation plays, 0 to 65535; 0 (default) is forever")
      ->type_name("N")
      ->check(wholeNumber(0, 65535));
  if (range) {
    command
        ->add_option("--frames", flags.frames,
                     "FROM:TO, a range (not a count; :24 is the first 24): the frames to render, "
                     "numbered from 0, TO not included (e.g. 0:24, 24:); default all. PNG frame "
                     "directories keep the frames' numbers, so ranges rendered apart add up "
                     "to the whole")
        ->type_name("FROM:TO");
  }
  command->add_flag("--fresh-dots", flags.freshDots,
                    "new dots in every frame (the same ones on every run); by default every frame "
                    "has the same key strip, so what does not move stands still");
}

std::unique_ptr<image::AnimationFile> createAnimation(const AnimationFlags& flags,
                                                      const std::string& output) {
  // The first frame's number is the range's FROM, known before the frames are counted.
  const int first = parseFrameRange(flags.frames, std::numeric_limits<int>::max()).first;
  return image::createAnimationFile(output, image::AnimationOptions{flags.fps, flags.loop, first});
}

void renderAnimation(image::FrameSequence& frames, const StereogramFlags& stereogram,
                     const AnimationFlags& flags, image::AnimationFile& animation) {
  const host::StereogramOptions options = stereogramOptions(stereogram);
  host::checkStereogramOptions(options);
  const FrameRange range = parseFrameRange(flags.frames, frames.size());
  std::optional<host::Image> pattern;
  if (stereogram.patternPath) {
    pattern = readPictureWithin(*stereogram.patternPath, options.maxPixels);
  }

  const host::Image first = frames.read(range.first);
  const host::StereogramPlan plan = host::planStereogram(
      options, first.width, first.height, std::move(pattern), frames.name(range.first));
  explainWhenAsked(stereogram, plan);
  const int count = range.end - range.first;
  const bool progress = ::isatty(STDERR_FILENO) == 1;

  // Each frame is rendered and encoded by a worker into a slot of shared memory and added in
  // order by this process; a slot is reused once its frame is added. A slot holds the encoded
  // frame's size, whether it is exact, and its bytes: no encoding takes five bytes a pixel.
  const std::size_t slotBytes =
      2 * sizeof(uint64_t) + 5 * static_cast<std::size_t>(plan.width()) * plan.height() + 65536;
  // What the command holds with n workers: the first frame, two slots a worker and, in each
  // worker, its depth frame, its stereogram and what encoding that takes.
  const uint64_t framePixels = uint64_t(plan.width()) * plan.height();
  const uint64_t perWorker = sizeof(host::Rgba16) * uint64_t(first.width) * first.height +
                             framePixels * (sizeof(uint32_t) + animation.encodingBytesPerPixel());
  const auto held = [&](int n) {
    return sizeof(host::Rgba16) * uint64_t(first.width) * first.height +
           uint64_t(std::min(count, 2 * n)) * slotBytes + uint64_t(n) * perWorker;
  };
  // -j (a stereogram flag) counts the frames rendered at once, each in a process of its own;
  // fewer when the memory budget holds fewer (the animation is the same for any number).
  int workers = std::min(count, renderJobs(stereogram));
  while (workers > 1 && held(workers) > image::memoryBudget()) --workers;
  image::checkMemoryBudget(frames.name(range.first), "rendering the animation", held(workers));
  const int slots = std::min(count, 2 * workers);
  workers::SharedMemory shared(static_cast<std::size_t>(slots) * slotBytes);
  auto slotOf = [&](int index) {
    return shared.data() + static_cast<std::size_t>((index - range.first) % slots) * slotBytes;
  };
  host::StereogramPlan firstPlan = plan;
  if (flags.freshDots) firstPlan.dotSeed = plan.dotSeed.value_or(0) + range.first;
  animation.describe(host::stereogramNote(firstPlan));  // what reveal reads of its first frame
  animation.begin(plan.width(), plan.height());
  workers::WorkerPool pool(workers, [&](int index) {
    const host::Image depth = index == range.first ? first : frames.read(index);
    checkSameSize(depth, first, frames.name(index), frames.name(range.first));
    host::StereogramPlan framePlan = plan;
    // Seeded by the frame's own number (after --seed's), so any range renders the frames the
    // whole would.
    if (flags.freshDots)
      framePlan.dotSeed = plan.dotSeed.value_or(0) + static_cast<uint64_t>(index);
    const image::EncodedFrame encoded =
        animation.encode(host::renderStereogram(framePlan, depth), host::stereogramNote(framePlan));
    const uint64_t header[2] = {encoded.bytes.size(), encoded.exact ? 1u : 0u};
    if (encoded.bytes.size() > slotBytes - sizeof header) {
      throw host::Error(host::ErrorKind::kInput,
                        frames.name(index) + ": its encoded frame is larger than any picture");
    }
    std::memcpy(slotOf(index), header, sizeof header);
    std::memcpy(slotOf(index) + sizeof header, encoded.bytes.data(), encoded.bytes.size());
  });

  std::vector<bool> done(static_cast<std::size_t>(count), false);
  int next = range.first;   // the next frame to hand out
  int added = range.first;  // the next frame to add to the animation
  while (added < range.end) {
    while (next < range.end && pool.hasIdleWorker() && next - added < slots) pool.start(next++);
    const std::optional<int> finished = pool.finished(-1);
    if (finished) done[static_cast<std::size_t>(*finished - range.first)] = true;
    while (added < range.end && done[static_cast<std::size_t>(added - range.first)]) {
      uint64_t header[2];
      std::memcpy(header, slotOf(added), sizeof header);
      const std::byte* bytes = slotOf(added) + sizeof header;
      image::EncodedFrame frame{
          std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bytes),
                               reinterpret_cast<const uint8_t*>(bytes) + header[0]),
          header[1] != 0};
      animation.add(frame);
      ++added;
      if (progress) std::fprintf(stderr, "\rframe %d of %d", added - range.first, count);
    }
  }
  pool.close();
  if (progress) std::fprintf(stderr, "\n");
  animation.commit();
  if (animation.approximated()) {
    std::fprintf(stderr,
                 "veldot: note: some frames have more than 256 colours, so the GIF shows them in "
                 "a shared palette of 252; write .webp or PNG frames to keep them exact\n");
  }
}

}  // namespace veldot::cli
