// The studio's JavaScript face of the pipeline: the same planStereogram, renderStereogram,
// revealDepth and demoScene the command calls, with options handed over as a plain object of
// typed text, field by field, and every Error returned as a value the page shows as one line.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "veldot_host.h"

namespace {

using emscripten::val;
using veldot::host::Error;
using veldot::host::ErrorKind;
using veldot::host::Image;
using veldot::host::Picture;
using veldot::host::RevealOptions;
using veldot::host::StereogramOptions;

// One option as the page and the command both name it: a text field or a switch of Options.
template <typename Options>
struct OptionField {
  const char* name;  // the key in the page's options object
  const char* flag;  // the command's flag
  std::optional<std::string> Options::*text = nullptr;
  bool Options::*toggle = nullptr;
};

// A new option of the command is one line here and one control in the page.
const OptionField<StereogramOptions> kStereogramFields[] = {
    {"renderer", "--renderer", &StereogramOptions::renderer},
    {"method", "--method", &StereogramOptions::method},
    {"depthDivisor", "--depth-divisor", &StereogramOptions::depthDivisor},
    {"stripWidth", "--strip-width", &StereogramOptions::stripWidth},
    {"levels", "--levels", &StereogramOptions::levels},
    {"dots", "--dots", &StereogramOptions::dots},
    {"oversample", "--oversample", &StereogramOptions::oversample},
    {"view", "--view", &StereogramOptions::view},
    {"hiddenSurface", "--hidden-surface", &StereogramOptions::hiddenSurface},
    {"seed", "--seed", &StereogramOptions::seed},
    {"dpi", "--dpi", &StereogramOptions::dpi},
    {"eyeSeparation", "--eye-separation", &StereogramOptions::eyeSeparation},
    {"depthOfField", "--depth-of-field", &StereogramOptions::depthOfField},
    {"printSize", "--print-size", &StereogramOptions::printSize},
    {"printWidth", "--width", &StereogramOptions::printWidth},
    {"dotSize", "--dot-size", &StereogramOptions::dotSize},
    {"invert", "--invert", nullptr, &StereogramOptions::invert},
    {"guideDots", "--guide-dots", nullptr, &StereogramOptions::guideDots},
};

const OptionField<RevealOptions> kRevealFields[] = {
    {"renderer", "--renderer", &RevealOptions::renderer},
    {"method", "--method", &RevealOptions::method},
    {"depthDivisor", "--depth-divisor", &RevealOptions::depthDivisor},
    {"stripWidth", "--strip-width", &RevealOptions::stripWidth},
    {"levels", "--levels", &RevealOptions::levels},
    {"oversample", "--oversample", &RevealOptions::oversample},
    {"view", "--view", &RevealOptions::view},
    {"guideDots", "--guide-dots", nullptr, &RevealOptions::guideDots},
};

// The options in object: a field that is missing, null or blank takes its default, as a flag
// left off the command line does; a switch is on when truthy.
template <typename Options, std::size_t count>
Options optionsFrom(const val& object, const OptionField<Options> (&fields)[count]) {
  Options options;
  if (object.isUndefined() || object.isNull()) return options;
  for (const auto& field : fields) {
    const val value = object[field.name];
    if (field.toggle != nullptr) {
      options.*field.toggle = !value.isUndefined() && !value.isNull() && value.as<bool>();
      continue;
    }
    if (value.isUndefined() || value.isNull()) continue;
    std::string text =
        value.isString() ? value.as<std::string>() : value.call<std::string>("toString");
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    options.*field.text = std::move(text);
  }
  return options;
}

template <typename Options, std::size_t count>
val fieldList(const OptionField<Options> (&fields)[count]) {
  val list = val::array();
  for (const auto& field : fields) {
    val entry = val::object();
    entry.set("name", field.name);
    entry.set("flag", field.flag);
    entry.set("kind", field.toggle != nullptr ? "switch" : "text");
    list.call<void>("push", entry);
  }
  return list;
}

// A picture from the page: {width, height, pixels}, pixels a Uint16Array of r, g, b, a per pixel
// (0..65535, straight alpha), which is Rgba16's layout exactly.
Image imageFrom(const val& picture, const std::string& subject) {
  const double width = picture["width"].as<double>();
  const double height = picture["height"].as<double>();
  const val samples = picture["pixels"];
  if (!(width >= 1 && width <= veldot::host::kMaxPictureSide && height >= 1 &&
        height <= veldot::host::kMaxPictureSide)) {
    throw Error(ErrorKind::kInput, subject + ": the picture has no pixels or sides above " +
                                       std::to_string(veldot::host::kMaxPictureSide));
  }
  Image image(static_cast<int>(width), static_cast<int>(height));
  const std::size_t sampleCount = image.pixels.size() * 4;
  if (samples["length"].as<double>() != static_cast<double>(sampleCount)) {
    throw Error(ErrorKind::kInput, subject + ": the pixels do not fill the picture");
  }
  val(emscripten::typed_memory_view(sampleCount, reinterpret_cast<uint16_t*>(image.pixels.data())))
      .call<void>("set", samples);
  return image;
}

// picture as {width, height, pixels}, pixels a Uint8ClampedArray of RGBA, opaque, ready for a
// canvas's ImageData.
val pictureObject(Picture& picture) {
  for (uint32_t& pixel : picture.pixels) pixel = (pixel & 0x00FFFFFFu) | 0xFF000000u;
  const val bytes = val(emscripten::typed_memory_view(
      picture.pixels.size() * 4, reinterpret_cast<const uint8_t*>(picture.pixels.data())));
  val out = val::object();
  out.set("width", picture.width);
  out.set("height", picture.height);
  out.set("pixels", val::global("Uint8ClampedArray").new_(bytes));  // a copy the page owns
  return out;
}

const char* rendererName(veldot::host::Renderer renderer) {
  switch (renderer) {
    case veldot::host::Renderer::kDoit:
      return "doit";
    case veldot::host::Renderer::kDoit2:
      return "doit2";
    case veldot::host::Renderer::kRdsgen:
      return "rdsgen";
  }
  return "";
}

std::string colourText(uint32_t colour) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (uint32_t channel :
       {veldot::host::redOf(colour), veldot::host::greenOf(colour), veldot::host::blueOf(colour)}) {
    text += kDigits[channel >> 4];
    text += kDigits[channel & 0xF];
  }
  return text;
}

// The plan's values, defaults resolved, for the page to show beside the fields left empty.
val planObject(const veldot::host::StereogramPlan& plan) {
  val out = val::object();
  out.set("renderer", rendererName(plan.settings.renderer));
  out.set("method", plan.settings.method);
  out.set("depthDivisor", plan.settings.depthDivisor);
  out.set("stripWidth", plan.settings.stripWidth);
  out.set("levels", plan.settings.levelCount);
  out.set("oversample", plan.oversample);
  out.set("view", plan.view == veldot::host::ViewStyle::kCross ? "cross" : "wall");
  std::string dots;
  for (uint32_t colour : plan.dots) dots += (dots.empty() ? "" : ",") + colourText(colour);
  out.set("dots", dots);
  out.set("guideDots", plan.guideDots);
  out.set("hiddenSurface", plan.hiddenSurface ? "on" : "off");
  out.set("width", plan.width());
  out.set("height", plan.height());
  return out;
}

val errorObject(ErrorKind kind, const std::string& message) {
  val out = val::object();
  out.set("error", message);
  out.set("kind", kind == ErrorKind::kUsage ? "usage" : "input");
  return out;
}

// Runs work, turning whatever it throws into the error value the page shows.
template <typename Work>
val guarded(Work work) {
  try {
    return work();
  } catch (const Error& error) {
    return errorObject(error.kind(), error.what());
  } catch (const std::bad_alloc&) {
    return errorObject(ErrorKind::kInput, "the picture does not fit in the browser's memory");
  } catch (const std::exception& error) {
    return errorObject(ErrorKind::kInput, error.what());
  }
}

// What render and renderPart take alike: the options checked, the tile, and the depth map's
// name for messages.
struct RenderRequest {
  StereogramOptions options;
  std::optional<Image> tile;
  std::string subject;
};

RenderRequest renderRequest(const val& depth, const val& options, const val& pattern) {
  RenderRequest request;
  request.options = optionsFrom(options, kStereogramFields);
  request.options.pattern = !pattern.isNull() && !pattern.isUndefined();
  veldot::host::checkStereogramOptions(request.options);
  if (request.options.pattern) request.tile = imageFrom(pattern, "the pattern tile");
  request.subject =
      depth["name"].isString() ? depth["name"].as<std::string>() : std::string("the depth map");
  return request;
}

// {picture..., plan} for depth rendered with options; pattern is the key strip's tile or null.
val render(val depth, val options, val pattern) {
  return guarded([&] {
    RenderRequest request = renderRequest(depth, options, pattern);
    const std::string& subject = request.subject;
    const Image depthMap = imageFrom(depth, subject);
    const veldot::host::StereogramPlan plan = veldot::host::planStereogram(
        request.options, depthMap.width, depthMap.height, std::move(request.tile), subject);
    Picture picture = veldot::host::renderStereogram(plan, depthMap);
    val out = pictureObject(picture);
    out.set("plan", planObject(plan));
    out.set("note", veldot::host::stereogramNote(plan));
    return out;
  });
}

// PictureRows that keeps what comes before the first band: the guide band's rows.
class HeadRows final : public veldot::host::PictureRows {
 public:
  void begin(int width, int) override { rowWidth = static_cast<std::size_t>(width); }
  void write(const uint32_t* rows, int count) override {
    pixels.insert(pixels.end(), rows, rows + static_cast<std::size_t>(count) * rowWidth);
    height += count;
  }
  std::size_t rowWidth = 0;
  int height = 0;  // rows written
  std::vector<uint32_t> pixels;
};

// Part part of parts of the stereogram render gives: the plan cut into bands, and of them the
// part'th run, rendered from its own depth rows alone (and, for the first part, the guide band
// above them). Every part's rows are the rows the whole render gives, so parts rendered by
// several workers at once and put together at their top rows make the same picture.
// {width, height, pixels, top, fullHeight, plan}: height rows from row top of fullHeight.
val renderPart(val depth, val options, val pattern, int part, int parts) {
  return guarded([&] {
    RenderRequest request = renderRequest(depth, options, pattern);
    const std::string& subject = request.subject;
    const double width = depth["width"].as<double>();
    const double height = depth["height"].as<double>();
    const val samples = depth["pixels"];
    if (!(width >= 1 && width <= veldot::host::kMaxPictureSide && height >= 1 &&
          height <= veldot::host::kMaxPictureSide) ||
        samples["length"].as<double>() != width * height * 4) {
      throw Error(ErrorKind::kInput, subject + ": the pixels do not fill the picture");
    }
    const veldot::host::StereogramPlan plan =
        veldot::host::planStereogram(request.options, static_cast<int>(width),
                                     static_cast<int>(height), std::move(request.tile), subject);
    veldot::host::StereogramBands bands(plan, parts);
    const int first = bands.bandCount() * part / parts;
    const int end = bands.bandCount() * (part + 1) / parts;
    const int headRows = plan.height() - plan.depthHeight;
    HeadRows head;
    if (part == 0) bands.begin(head);
    int rows = 0;
    for (int band = first; band < end; ++band) rows += bands.rowsOf(band);
    Picture out(bands.width(), head.height + rows);
    std::copy(head.pixels.begin(), head.pixels.end(), out.pixels.begin());
    const std::size_t depthRow = static_cast<std::size_t>(bands.depthWidth()) * 4;
    std::vector<veldot::host::Rgba16> depthRows(static_cast<std::size_t>(bands.bandRows()) *
                                                bands.depthWidth());
    int row = head.height;
    for (int band = first; band < end; ++band) {
      const std::size_t from = static_cast<std::size_t>(band) * bands.bandRows() * depthRow;
      const std::size_t count = static_cast<std::size_t>(bands.rowsOf(band)) * depthRow;
      val(emscripten::typed_memory_view(count, reinterpret_cast<uint16_t*>(depthRows.data())))
          .call<void>("set", samples.call<val>("subarray", static_cast<double>(from),
                                               static_cast<double>(from + count)));
      bands.render(band, depthRows.data(), &out.at(0, row));
      row += bands.rowsOf(band);
    }
    val result = pictureObject(out);
    const int top = part == 0 ? 0 : headRows + first * bands.bandRows();
    result.set("top", top);
    result.set("fullHeight", plan.height());
    result.set("plan", planObject(plan));
    result.set("note", veldot::host::stereogramNote(plan));
    return result;
  });
}

// The depth picture a stereogram was rendered from, as veldot reveal finds it: options as
// typed, completed from the stereogram note among texts (its file's text notes), madeByVeldot
// whether the file says veldot made it. {picture..., notices}: what the note changed, one line
// each, as the command prints them.
val reveal(val stereogram, val options, val texts, bool madeByVeldot) {
  return guarded([&] {
    const RevealOptions typed = optionsFrom(options, kRevealFields);
    veldot::host::checkRevealOptions(typed);
    const std::string subject = stereogram["name"].isString() ? stereogram["name"].as<std::string>()
                                                              : std::string("the stereogram");
    const Image image = imageFrom(stereogram, subject);
    std::vector<std::string> notes;
    const int count = texts.isUndefined() || texts.isNull() ? 0 : texts["length"].as<int>();
    for (int i = 0; i < count; ++i) notes.push_back(texts[i].as<std::string>());
    veldot::host::NotedRevealOptions noted =
        veldot::host::revealOptionsWithNote(typed, notes, image.width, image.height);
    noted.options.madeByVeldot = noted.options.madeByVeldot || madeByVeldot;
    Picture depth = veldot::host::revealDepth(image, noted.options, subject);
    val out = pictureObject(depth);
    val notices = val::array();
    for (const std::string& notice : noted.notices) notices.call<void>("push", notice);
    out.set("notices", notices);
    return out;
  });
}

// The built-in scene as a picture of 16-bit samples, as the demo command renders it.
val demo() {
  const Image scene = veldot::host::demoScene();
  val out = val::object();
  out.set("width", scene.width);
  out.set("height", scene.height);
  const val samples = val(emscripten::typed_memory_view(
      scene.pixels.size() * 4, reinterpret_cast<const uint16_t*>(scene.pixels.data())));
  out.set("pixels", val::global("Uint16Array").new_(samples));
  return out;
}

// {} when a picture of width x height, known from its file's header, is within the pixel limit
// the command reads files under by default; its error otherwise, before any pixel is decoded.
val checkPictureSize(std::string subject, double width, double height) {
  return guarded([&] {
    veldot::host::checkPictureSize(subject, static_cast<int>(width), static_cast<int>(height),
                                   std::nullopt);
    return val::object();
  });
}

val stereogramFields() {
  return fieldList(kStereogramFields);
}

val revealFields() {
  return fieldList(kRevealFields);
}

}  // namespace

EMSCRIPTEN_BINDINGS(veldot_studio) {
  emscripten::function("render", &render);
  emscripten::function("renderPart", &renderPart);
  emscripten::function("reveal", &reveal);
  emscripten::function("demo", &demo);
  emscripten::function("checkPictureSize", &checkPictureSize);
  emscripten::function("stereogramFields", &stereogramFields);
  emscripten::function("revealFields", &revealFields);
}
