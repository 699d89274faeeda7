#include "animation_flags.h"

#include <cmath>
#include <cstdio>

#include <algorithm>
#include <cstring>
#include <limits>

#include "frame_progress.h"
#include "frame_range.h"
#include "veldot_video_format.h"
#include "veldot_workers.h"
#include "video_files.h"

namespace veldot::cli {

namespace {

// One plan, made from the first frame's size, serves the whole range, so a frame of another size
// has to stop the run before it is rendered.
void checkSameSize(const host::Image& frame, const host::Image& first, const std::string& name,
                   const std::string& firstName) {
  if (frame.width == first.width && frame.height == first.height) return;
  throw host::Error(host::ErrorKind::kInput, name + " is " + std::to_string(frame.width) + "x" +
                                                 std::to_string(frame.height) + ", but " +
                                                 firstName + " is " + std::to_string(first.width) +
                                                 "x" + std::to_string(first.height) +
                                                 ": every frame must have the same size");
}

// A frame's nearness samples, as a video's frames are handed to the workers, read as grey
// depth rows.
class LumaRows final : public host::DepthRows {
 public:
  LumaRows(const uint16_t* luma, int width, int height)
      : luma_(luma), width_(width), height_(height) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  void read(host::Rgba16* rows, int count) override {
    const std::size_t samples = static_cast<std::size_t>(count) * width_;
    for (std::size_t i = 0; i < samples; ++i) {
      const uint16_t v = luma_[i];
      rows[i] = host::Rgba16{v, v, v, 0xFFFF};
    }
    luma_ += samples;
  }

 private:
  const uint16_t* luma_;
  int width_;
  int height_;
};

// The video output's timing and audio, from the depth video when there is one.
VideoOutputOptions videoOutputOptions(const AnimationFlags& flags, const VideoFrames* video,
                                      std::vector<std::string>& notes) {
  VideoOutputOptions options;
  options.rateNumerator = flags.fps.value_or(12);
  options.crf = flags.crf;
  options.lossless = flags.lossless;
  if (video == nullptr) return options;
  const video::VideoInfo& info = video->info();
  if (!flags.fps) {
    options.rateNumerator = info.rateNumerator;
    options.rateDenominator = info.rateDenominator;
  }
  if (!info.hasAudio || flags.noAudio) return options;
  if (static_cast<long long>(options.rateNumerator) * info.rateDenominator !=
      static_cast<long long>(info.rateNumerator) * options.rateDenominator) {
    // Frames shown at another rate than they were taken would leave the sound behind.
    notes.push_back("audio not copied: --fps retimes the frames, so it would not match them");
    return options;
  }
  const FrameRange range = parseFrameRange(flags.frames, video->size());
  const double frameSeconds = static_cast<double>(options.rateDenominator) / options.rateNumerator;
  options.audioFrom = video->path();
  options.audioStart = range.first * frameSeconds;
  options.audioLength = (range.end - range.first) * frameSeconds;
  return options;
}

}  // namespace

void addAnimationFlags(CLI::App* command, AnimationFlags& flags, bool range) {
  command
      ->add_option("--fps", flags.fps,
                   "frames per second, 1 to 100; default a depth video's own rate, else 12")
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
                     "directories keep the frames' numbers, and videos of ranges join with "
                     "veldot join, so ranges rendered apart add up to the whole")
        ->type_name("FROM:TO");
  }
  command->add_flag("--fresh-dots", flags.freshDots,
                    "new dots in every frame (the same ones on every run); by default every frame "
                    "has the same key strip, so what does not move stands still");
  command
      ->add_option("--crf", flags.crf,
                   "video outputs: the codec's rate factor, lower is closer and larger: .mp4 and "
                   ".mov 0 to 51 (default 30), .webm 0 to 63 (default 50); .mkv is lossless")
      ->type_name("N");
  command->add_flag("--lossless", flags.lossless,
                    "video outputs: every frame kept exactly (.mp4 and .mov in RGB H.264, which "
                    "few players show; .webm lossless VP9; .mkv always is)");
  command->add_flag("--no-audio", flags.noAudio,
                    "leave out a depth video's audio, which a video output otherwise copies");
}

std::unique_ptr<image::AnimationFile> createAnimation(const AnimationFlags& flags,
                                                      const std::string& output,
                                                      const VideoFrames* video) {
  if (video::isVideoName(output)) {
    std::vector<std::string> notes;
    VideoOutputOptions options = videoOutputOptions(flags, video, notes);
    auto animation = std::make_unique<VideoAnimation>(output, std::move(options));
    for (const std::string& note : notes) animation->addNote(note);
    return animation;
  }
  if (flags.crf || flags.lossless) {
    throw host::Error(host::ErrorKind::kUsage,
                      "--crf and --lossless are for video outputs (.mp4, .mov, .webm, .mkv); "
                      "GIF, WebP and PNG frames are lossless already");
  }
  int fps = flags.fps.value_or(12);
  if (video != nullptr && !flags.fps) {
    const double rate =
        static_cast<double>(video->info().rateNumerator) / video->info().rateDenominator;
    fps = std::clamp(static_cast<int>(std::lround(rate)), 1, 100);
  }
  // The first frame's number is the range's FROM, known before the frames are counted.
  const int first = parseFrameRange(flags.frames, std::numeric_limits<int>::max()).first;
  try {
    return image::createAnimationFile(output, image::AnimationOptions{fps, flags.loop, first});
  } catch (const host::Error& error) {
    if (error.kind() != host::ErrorKind::kUsage) throw;
    // The only usage error is the name's, which the picture files tell without the videos.
    throw host::Error(host::ErrorKind::kUsage,
                      output +
                          ": an animation is written as .mp4, .mov, .webm, .mkv, .gif, .webp or "
                          "a directory of PNG frames (a name ending in /)");
  }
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
  // A video's frames are decoded in order by this process, and it is planned from its header,
  // so that its decoder's threads start after the workers fork; other frames by the workers.
  VideoFrames* video = frames.readsInOrder() ? dynamic_cast<VideoFrames*>(&frames) : nullptr;
  host::Image first;
  if (video == nullptr) first = frames.read(range.first);
  const int depthWidth = video != nullptr ? video->info().width : first.width;
  const int depthHeight = video != nullptr ? video->info().height : first.height;
  const host::StereogramPlan plan = host::planStereogram(
      options, depthWidth, depthHeight, std::move(pattern), frames.name(range.first));
  explainWhenAsked(stereogram, plan);
  const int count = range.end - range.first;

  // Each frame is rendered and encoded by a worker into a slot of shared memory and added in
  // order by this process; a slot is reused once its frame is added. A slot holds the encoded
  // frame's size, whether it is exact, and its bytes: no encoding takes five bytes a pixel. A
  // video's decoded depth goes to the worker in a slot of its own beside it, refilled only once
  // that frame is added, since the next frame for that slot is handed out only then.
  const std::size_t slotBytes =
      2 * sizeof(uint64_t) + 5 * static_cast<std::size_t>(plan.width()) * plan.height() + 65536;
  const uint64_t depthPixels = uint64_t(depthWidth) * depthHeight;
  const std::size_t depthBytes = video != nullptr ? sizeof(uint16_t) * depthPixels : 0;
  // What the command holds with n workers: the first frame (for pictures), two slots a worker
  // and, in each worker, its depth frame, its stereogram and what encoding that takes.
  const uint64_t framePixels = uint64_t(plan.width()) * plan.height();
  const uint64_t heldFirst = video != nullptr ? 0 : sizeof(host::Rgba16) * depthPixels;
  const uint64_t perWorker =
      heldFirst + framePixels * (sizeof(uint32_t) + animation.encodingBytesPerPixel());
  const auto held = [&](int n) {
    return heldFirst + uint64_t(std::min(count, 2 * n)) * (slotBytes + depthBytes) +
           uint64_t(n) * perWorker;
  };
  // -j (a stereogram flag) counts the frames rendered at once, each in a process of its own;
  // fewer when the memory budget holds fewer (the animation is the same for any number).
  int workers = std::min(count, renderJobs(stereogram));
  while (workers > 1 && held(workers) > image::memoryBudget()) --workers;
  image::checkMemoryBudget(frames.name(range.first), "rendering the animation", held(workers));
  const int slots = std::min(count, 2 * workers);
  workers::SharedMemory shared(static_cast<std::size_t>(slots) * (slotBytes + depthBytes));
  auto slotOf = [&](int index) {
    return shared.data() + static_cast<std::size_t>((index - range.first) % slots) * slotBytes;
  };
  auto depthOf = [&](int index) {
    return reinterpret_cast<uint16_t*>(shared.data() + static_cast<std::size_t>(slots) * slotBytes +
                                       static_cast<std::size_t>((index - range.first) % slots) *
                                           depthBytes);
  };
  host::StereogramPlan firstPlan = plan;
  if (flags.freshDots) firstPlan.dotSeed = plan.dotSeed.value_or(0) + range.first;
  animation.describe(host::stereogramNote(firstPlan));  // what reveal reads of its first frame
  animation.begin(plan.width(), plan.height());
  workers::WorkerPool pool(workers, [&](int index) {
    host::StereogramPlan framePlan = plan;
    // Seeded by the frame's own number (after --seed's), so any range renders the frames the
    // whole would.
    if (flags.freshDots)
      framePlan.dotSeed = plan.dotSeed.value_or(0) + static_cast<uint64_t>(index);
    host::Picture stereogramFrame;
    if (video != nullptr) {
      LumaRows depth(depthOf(index), depthWidth, depthHeight);
      host::PictureCollector collector;
      host::renderStereogram(framePlan, depth, collector);
      stereogramFrame = std::move(collector.picture());
    } else {
      const host::Image depth = index == range.first ? first : frames.read(index);
      checkSameSize(depth, first, frames.name(index), frames.name(range.first));
      stereogramFrame = host::renderStereogram(framePlan, depth);
    }
    const image::EncodedFrame encoded =
        animation.encode(stereogramFrame, host::stereogramNote(framePlan));
    const uint64_t header[2] = {encoded.bytes.size(), encoded.exact ? 1u : 0u};
    if (encoded.bytes.size() > slotBytes - sizeof header) {
      throw host::Error(host::ErrorKind::kInput,
                        frames.name(index) + ": its encoded frame is larger than any picture");
    }
    std::memcpy(slotOf(index), header, sizeof header);
    std::memcpy(slotOf(index) + sizeof header, encoded.bytes.data(), encoded.bytes.size());
  });

  FrameProgress progress(count);
  std::vector<bool> done(static_cast<std::size_t>(count), false);
  int next = range.first;   // the next frame to hand out
  int added = range.first;  // the next frame to add to the animation
  while (added < range.end) {
    while (next < range.end && pool.hasIdleWorker() && next - added < slots) {
      if (video != nullptr) video->readLuma(next, depthOf(next));
      pool.start(next++);
    }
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
      progress.update(added - range.first);
    }
  }
  pool.close();
  progress.finish();
  animation.commit();
  if (animation.approximated()) {
    std::fprintf(stderr,
                 "veldot: note: some frames have more than 256 colours, so the GIF shows them in "
                 "a shared palette of 252; write .webp or PNG frames to keep them exact\n");
  }
  if (const auto* videoOut = dynamic_cast<const VideoAnimation*>(&animation)) {
    for (const std::string& note : videoOut->notes()) {
      std::fprintf(stderr, "veldot: note: %s\n", note.c_str());
    }
  }
}

}  // namespace veldot::cli
