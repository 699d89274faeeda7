#include "animation_flags.h"

#include <unistd.h>

#include <cstdio>

#include "frame_range.h"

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
  command->add_option("--fps", flags.fps, "frames per second, 1 to 100")
      ->check(CLI::Range(1, 100))
      ->capture_default_str();
  command->add_option("--loop", flags.loop, "times the animation plays; 0 (default) is forever")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  if (range) {
    command
        ->add_option("--frames", flags.frames,
                     "FROM:TO, the frames to render, numbered from 0, TO not included (e.g. 0:24, "
                     "24:); default all. PNG frame directories keep the frames' numbers, so "
                     "ranges rendered apart add up to the whole")
        ->type_name("FROM:TO");
  }
  command->add_flag("--fresh-dots", flags.freshDots,
                    "new dots in every frame (the same ones on every run); by default every frame "
                    "has the same key strip, so what does not move stands still");
}

void renderAnimation(image::FrameSequence& frames, const StereogramFlags& stereogram,
                     const AnimationFlags& flags, const std::string& output) {
  const host::StereogramOptions options = stereogramOptions(stereogram);
  host::checkStereogramOptions(options);
  const FrameRange range = parseFrameRange(flags.frames, frames.size());
  const std::unique_ptr<image::AnimationFile> animation = image::createAnimationFile(
      output, image::AnimationOptions{flags.fps, flags.loop, range.first});
  std::optional<host::Image> pattern;
  if (stereogram.patternPath) pattern = image::readPicture(*stereogram.patternPath);

  const host::Image first = frames.read(range.first);
  host::StereogramPlan plan = host::planStereogram(options, first.width, first.height,
                                                   std::move(pattern), frames.name(range.first));
  const bool progress = ::isatty(STDERR_FILENO) == 1;
  for (int index = range.first; index < range.end; ++index) {
    const host::Image depth = index == range.first ? host::Image{} : frames.read(index);
    const host::Image& frame = index == range.first ? first : depth;
    checkSameSize(frame, first, frames.name(index), frames.name(range.first));
    // Seeded by the frame's own number, so any range renders the frames the whole would.
    if (flags.freshDots) plan.dotSeed = static_cast<uint64_t>(index);
    animation->add(host::renderStereogram(plan, frame));
    if (progress) {
      std::fprintf(stderr, "\rframe %d of %d", index - range.first + 1, range.end - range.first);
    }
  }
  if (progress) std::fprintf(stderr, "\n");
  animation->commit();
  if (animation->approximated()) {
    std::fprintf(stderr,
                 "veldot: note: some frames have more than 256 colours, so the GIF shows them in "
                 "a shared palette of 252; write .webp or PNG frames to keep them exact\n");
  }
}

}  // namespace veldot::cli
