#include "exr_reader.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfTileDescription.h>
#include <ImfTileDescriptionAttribute.h>
#include <ImfVersion.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>

#include "float_depth.h"
#include "input_failure.h"
#include "picture_size.h"
#include "whole_file_decoder.h"

namespace veldot::image {

namespace {

constexpr const char* kKind = "EXR";

// The file already in memory, as the library's stream. Reading past its end is what a truncated
// file does; the stream remembers it so that the user is told so rather than the library's
// wording.
class MemoryStream final : public Imf::IStream {
 public:
  MemoryStream(const std::vector<uint8_t>& bytes, const std::string& name)
      : Imf::IStream(name.c_str()), bytes_(bytes) {}

  bool read(char c[], int n) override {
    if (n < 0 || position_ > bytes_.size() || bytes_.size() - position_ < std::size_t(n)) {
      ranOut_ = true;
      throw std::runtime_error("the file ends early");
    }
    std::memcpy(c, bytes_.data() + position_, static_cast<std::size_t>(n));
    position_ += static_cast<std::size_t>(n);
    return position_ < bytes_.size();
  }
  uint64_t tellg() override { return position_; }
  void seekg(uint64_t position) override { position_ = position; }  // checked by read
  void clear() override {}

  bool ranOut() const { return ranOut_; }

 private:
  const std::vector<uint8_t>& bytes_;
  uint64_t position_ = 0;
  bool ranOut_ = false;
};

// The channel depth comes from, and whether its samples are distances.
struct DepthChannels {
  std::vector<std::string> names;  // one, or R, G and B for their luma
  bool distances = false;
};

// A channel named exactly, or the first of a layer's ("ViewLayer.Depth.Z"): 3D programs that
// write several passes into one file name each pass's channels after the pass.
std::optional<std::string> channelNamed(const Imf::ChannelList& channels, const std::string& want) {
  if (channels.findChannel(want) != nullptr) return want;
  for (auto it = channels.begin(); it != channels.end(); ++it) {
    const std::string name = it.name();
    if (name.size() > want.size() && name.ends_with("." + want)) return name;
  }
  return std::nullopt;
}

DepthChannels depthChannels(const Imf::Header& header, const std::string& name) {
  const Imf::ChannelList& channels = header.channels();
  DepthChannels chosen;
  if (auto z = channelNamed(channels, "Z")) {
    chosen = {{*z}, true};
  } else if (auto y = channelNamed(channels, "Y")) {
    chosen = {{*y}, false};
  } else if (auto r = channelNamed(channels, "R")) {
    auto g = channelNamed(channels, "G");
    auto b = channelNamed(channels, "B");
    chosen = g && b ? DepthChannels{{*r, *g, *b}, false} : DepthChannels{{*r}, false};
  } else {
    failInputOutput(name + ": the EXR file has no Z, Y or R channel to take depth from");
  }
  for (const std::string& channel : chosen.names) {
    const Imf::Channel* found = channels.findChannel(channel);
    if (found->xSampling != 1 || found->ySampling != 1) {
      failInputOutput(name + ": unsupported EXR layout: the channel " + channel +
                      " is subsampled; veldot reads channels with a sample at every pixel");
    }
  }
  return chosen;
}

// Runs work on the file's stream, turning the library's exceptions into one-line input Errors.
template <typename Work>
auto withExr(const std::vector<uint8_t>& bytes, const std::string& name, Work work) {
  MemoryStream stream(bytes, name);
  try {
    return work(stream);
  } catch (const host::Error&) {
    throw;
  } catch (const std::exception& error) {
    if (stream.ranOut()) failTruncated(name, kKind);
    std::string message = error.what();
    if (const auto newline = message.find('\n'); newline != std::string::npos) {
      message.resize(newline);
    }
    failCorruptQuoting(name, kKind, message);
  }
}

struct ExrLayout {
  Imf::Header header;
  int64_t width = 0;
  int64_t height = 0;
};

// The bytes the library reads of an attribute of a type whose value has a fixed size, whatever
// size the file gives it (0: not such a type).
std::size_t fixedValueBytes(const std::string& type) {
  static const std::pair<const char*, std::size_t> kFixed[] = {{"box2i", 16},
                                                               {"box2f", 16},
                                                               {"chromaticities", 32},
                                                               {"compression", 1},
                                                               {"deepImageState", 1},
                                                               {"double", 8},
                                                               {"envmap", 1},
                                                               {"float", 4},
                                                               {"int", 4},
                                                               {"keycode", 28},
                                                               {"lineOrder", 1},
                                                               {"m33f", 36},
                                                               {"m33d", 72},
                                                               {"m44f", 64},
                                                               {"m44d", 128},
                                                               {"rational", 8},
                                                               {"tiledesc", 9},
                                                               {"timecode", 8},
                                                               {"v2i", 8},
                                                               {"v2f", 8},
                                                               {"v2d", 16},
                                                               {"v3i", 12},
                                                               {"v3f", 12},
                                                               {"v3d", 24}};
  for (const auto& [name, bytes] : kFixed) {
    if (type == name) return bytes;
  }
  return 0;
}

// Walks the attributes of every header (name, type, a 32-bit size, the value; an empty name
// ends a header; a multi-part file's headers end with an empty one) the way the library reads
// them, and refuses the file where the library would allocate more than is left of it: it
// allocates an attribute's bytes, a string vector's strings and a preview's pixels before it
// reads them, so a few hundred bytes could ask for gigabytes. The library reads a value of a
// fixed-size type, and a channel list, by its type, not by the size given, so the walk does too.
void checkAttributeSizes(const std::vector<uint8_t>& bytes, int version, const std::string& name) {
  std::size_t at = 8;
  auto need = [&](std::size_t count) {
    if (bytes.size() - at < count) failTruncated(name, kKind);
  };
  // A name as the library reads it: up to its null, or 256 characters without one.
  auto nameAt = [&]() {
    std::string text;
    while (true) {
      need(1);
      const char c = static_cast<char>(bytes[at++]);
      if (c == 0 || text.size() == 255) {
        if (c != 0) text.push_back(c);
        return text;
      }
      text.push_back(c);
    }
  };
  auto word = [&](std::size_t from) {  // little-endian, as veldot's machines are
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + from, 4);
    return value;
  };
  const bool multipart = Imf::isMultiPart(version);
  while (true) {
    need(1);
    if (bytes[at] == 0) {  // an empty header: the end of a multi-part file's headers
      if (!multipart) failCorrupt(name, kKind, "a header without attributes");
      return;
    }
    while (!nameAt().empty()) {  // an empty name ends the header
      const std::string type = nameAt();
      need(4);
      const uint32_t size = word(at);
      at += 4;
      if (const std::size_t fixed = fixedValueBytes(type)) {
        need(fixed);
        at += fixed;
        continue;
      }
      if (type == "chlist") {  // channels until an empty name: a name and 16 bytes each
        while (!nameAt().empty()) {
          need(16);
          at += 16;
        }
        continue;
      }
      need(size);  // opaque and other sized values: string, string and float vectors, previews
      if (type == "stringvector") {
        for (std::size_t inner = 0; inner < size;) {
          if (size - inner < 4) failCorrupt(name, kKind, "a string vector cut short");
          const uint32_t length = word(at + inner);
          inner += 4;
          if (length > size - inner) failCorrupt(name, kKind, "a string longer than its vector");
          inner += length;
        }
      } else if (type == "preview") {
        if (size < 8 || 8 + 4 * uint64_t{word(at)} * word(at + 4) > size) {
          failCorrupt(name, kKind, "a preview larger than its attribute");
        }
      }
      at += size;
    }
    if (!multipart) return;
  }
}

// The first part's header alone, so that its size is checked before the library allocates
// anything in proportion to it (the chunk table, the rows).
ExrLayout readLayout(MemoryStream& stream, const std::vector<uint8_t>& bytes,
                     const std::string& name) {
  char magic[8];
  stream.read(magic, 8);
  int version = 0;
  std::memcpy(&version, magic + 4, 4);  // little-endian, as the machines veldot runs on
  if (Imf::isNonImage(version)) {
    failInputOutput(name + ": unsupported EXR layout: deep data; veldot reads flat pictures");
  }
  checkAttributeSizes(bytes, version, name);
  ExrLayout layout;
  layout.header.readFrom(stream, version);
  const Imath::Box2i window = layout.header.dataWindow();
  layout.width = int64_t{window.max.x} - window.min.x + 1;
  layout.height = int64_t{window.max.y} - window.min.y + 1;
  checkPictureSize(name, layout.width, layout.height);
  if (layout.header.hasTileDescription()) {
    // The library sizes its tile buffers by the tiles, however small the picture: a tile's
    // samples for every channel, as floats, and as much again for its decompression.
    const Imf::TileDescription& tiles = layout.header.tileDescription();
    uint64_t channels = 0;
    for (auto c = layout.header.channels().begin(); c != layout.header.channels().end(); ++c)
      ++channels;
    checkMemoryBudget(
        name, "decoding its tiles",
        2 * uint64_t{tiles.xSize} * tiles.ySize * std::max<uint64_t>(channels, 1) * sizeof(float));
  }
  return layout;
}

PictureSize exrHeader(const std::vector<uint8_t>& bytes, const std::string& name) {
  return withExr(bytes, name, [&](MemoryStream& stream) {
    const ExrLayout layout = readLayout(stream, bytes, name);
    const DepthChannels channels = depthChannels(layout.header, name);
    const auto pixels = static_cast<uint64_t>(layout.width * layout.height);
    // The channels read, the grey samples and the picture.
    const uint64_t perPixel = (channels.names.size() + 1) * sizeof(float) + sizeof(Rgba16);
    return PictureSize{static_cast<int>(layout.width), static_cast<int>(layout.height),
                       pixels * perPixel};
  });
}

constexpr WholeFileFormat kExrFile{exrHeader, decodeExr};

// Rec. 709's luma, the primaries EXR assumes when a file names none.
float lumaOf(float r, float g, float b) {
  return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

}  // namespace

std::unique_ptr<PictureDecoder> openExr(std::unique_ptr<ByteSource> source) {
  return std::make_unique<WholeFileDecoder>(std::move(source), kExrFile);
}

bool looksLikeExr(std::span<const uint8_t> first) {
  return first.size() >= kExrSignatureSize && first[0] == 0x76 && first[1] == 0x2f &&
         first[2] == 0x31 && first[3] == 0x01;
}

Image decodeExr(const std::vector<uint8_t>& bytes, const std::string& name,
                const ReadOptions& options) {
  return withExr(bytes, name, [&](MemoryStream& stream) {
    const ExrLayout layout = readLayout(stream, bytes, name);
    const DepthChannels channels = depthChannels(layout.header, name);
    stream.seekg(0);
    // No worker threads: a depth map decodes quickly, and the pipeline has its own.
    Imf::InputFile file(stream, 0);
    const Imath::Box2i window = file.header().dataWindow();
    const auto width = static_cast<std::size_t>(layout.width);
    const auto pixels = width * static_cast<std::size_t>(layout.height);
    std::vector<std::vector<float>> planes(channels.names.size());
    Imf::FrameBuffer frame;
    for (std::size_t i = 0; i < planes.size(); ++i) {
      planes[i].assign(pixels, std::numeric_limits<float>::quiet_NaN());
      // Addressed by the samples' coordinates in the data window, which need not start at 0.
      frame.insert(channels.names[i], Imf::Slice::Make(Imf::FLOAT, planes[i].data(), window,
                                                       sizeof(float), sizeof(float) * width));
    }
    file.setFrameBuffer(frame);
    file.readPixels(window.min.y, window.max.y);

    std::vector<float> samples = std::move(planes[0]);
    if (planes.size() == 3) {
      for (std::size_t i = 0; i < pixels; ++i) {
        samples[i] = lumaOf(samples[i], planes[1][i], planes[2][i]);
      }
    }
    std::optional<DepthRange> range = options.depthRange;
    if (!range && channels.distances) range = distanceRangeOf(samples);
    Image image(static_cast<int>(layout.width), static_cast<int>(layout.height));
    floatSamplesToImage(samples, 1, range, image);
    return image;
  });
}

}  // namespace veldot::image
