#include "video_codecs.h"

#include "veldot_host.h"
#include "veldot_video_format.h"

namespace veldot::video {

namespace {

std::string extensionOf(const std::string& path) {
  std::string extension = path.substr(path.rfind('.') + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension;
}

[[noreturn]] void failUsage(const std::string& message) {
  throw host::Error(host::ErrorKind::kUsage, message);
}

int checkedCrf(std::optional<int> crf, int most, int fallback, const std::string& what) {
  if (!crf) return fallback;
  if (*crf < 0 || *crf > most) {
    failUsage("--crf for " + what + " is 0 to " + std::to_string(most) + ", not " +
              std::to_string(*crf));
  }
  return *crf;
}

CodecChoice h264(std::optional<int> crf, bool lossless, bool colour) {
  CodecChoice choice;
  choice.fastStart = true;
  // veryfast: the dots are noise to a motion search, which the slower presets spend their time
  // on for a file a few percent smaller; veryfast keeps encoding ahead of rendering.
  choice.options = {{"preset", "veryfast"}};
  if (lossless) {
    if (crf) failUsage("--crf and --lossless do not go together");
    // In RGB, the frames come back exactly; few players (no browser) show such a file.
    choice.encoder = "libx264rgb";
    choice.pixels = AV_PIX_FMT_BGR0;
    choice.yuv = false;
    choice.options.emplace_back("qp", "0");
    choice.note = "lossless H.264 is kept in RGB, which browsers and most players do not show";
    return choice;
  }
  choice.encoder = "libx264";
  choice.options.emplace_back(
      "crf", std::to_string(checkedCrf(crf, 51, kH264DefaultCrf, ".mp4 and .mov")));
  // Grey dots lose nothing to half-resolution colour, so they get the sampling every player
  // shows; coloured dots need full-resolution colour, which some players cannot show.
  if (colour) {
    choice.pixels = AV_PIX_FMT_YUV444P;
    choice.note =
        "coloured dots are kept in 4:4:4 colour, which some players (browsers, phones) do not "
        "show; for those, give grey --dots";
  } else {
    choice.evenSides = true;
  }
  return choice;
}

CodecChoice vp9(std::optional<int> crf, bool lossless, bool colour) {
  CodecChoice choice;
  choice.encoder = "libvpx-vp9";
  // realtime with a high speed: VP9's good deadline takes seconds a frame on noise.
  choice.options = {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}};
  if (lossless) {
    if (crf) failUsage("--crf and --lossless do not go together");
    choice.pixels = AV_PIX_FMT_GBRP;
    choice.yuv = false;
    choice.options.emplace_back("lossless", "1");
    return choice;
  }
  choice.options.emplace_back("crf", std::to_string(checkedCrf(crf, 63, kVp9DefaultCrf, ".webm")));
  choice.options.emplace_back("b", "0");
  if (colour) {
    choice.pixels = AV_PIX_FMT_YUV444P;
    choice.note =
        "coloured dots are kept in 4:4:4 colour, which some players do not show; for those, "
        "give grey --dots";
  }
  return choice;
}

}  // namespace

CodecChoice chooseCodec(const std::string& path, std::optional<int> crf, bool lossless,
                        bool colour) {
  if (!isVideoName(path)) failUsage(path + ": a video is written as .mp4, .mov, .webm or .mkv");
  const std::string extension = extensionOf(path);
  if (extension == "webm") return vp9(crf, lossless, colour);
  if (extension == "mkv") {
    if (crf) failUsage("--crf does not apply to .mkv: FFV1 is lossless");
    CodecChoice choice;
    choice.encoder = "ffv1";
    choice.pixels = AV_PIX_FMT_BGR0;
    choice.yuv = false;
    // Version 3 with slices coded apart (so its threads share a frame) and checksummed.
    choice.options = {{"level", "3"}, {"slices", "16"}, {"slicecrc", "1"}};
    return choice;
  }
  return h264(crf, lossless, colour);
}

}  // namespace veldot::video
