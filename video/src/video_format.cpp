#include "veldot_video_format.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>

namespace veldot::video {

namespace {

bool startsWith(const uint8_t* bytes, std::size_t size, std::size_t at, const char* text) {
  const std::size_t length = std::strlen(text);
  return size >= at + length && std::memcmp(bytes + at, text, length) == 0;
}

// An ISO media file's ftyp box names a brand; these are stills (AVIF, HEIF), read by no video
// decoder here, so they are left to the picture readers to refuse by name.
bool isStillBrand(const uint8_t* bytes, std::size_t size) {
  for (const char* brand : {"avif", "avis", "heic", "heix", "mif1", "msf1"}) {
    if (startsWith(bytes, size, 8, brand)) return true;
  }
  return false;
}

}  // namespace

bool looksLikeVideo(const uint8_t* bytes, std::size_t size) {
  if (startsWith(bytes, size, 4, "ftyp")) return !isStillBrand(bytes, size);
  for (const char* box : {"moov", "mdat", "wide", "free"}) {
    if (startsWith(bytes, size, 4, box)) return true;
  }
  if (size >= 4 && bytes[0] == 0x1A && bytes[1] == 0x45 && bytes[2] == 0xDF && bytes[3] == 0xA3) {
    return true;  // EBML: Matroska, WebM
  }
  return startsWith(bytes, size, 0, "RIFF") && startsWith(bytes, size, 8, "AVI ");
}

bool isVideoFile(const std::string& path) {
  // Only a regular file is looked into: a pipe's bytes, once read, are gone for the reader.
  struct stat info {};
  if (path == "-" || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::ifstream file(path, std::ios::binary);
  uint8_t bytes[kVideoSignatureBytes] = {};
  file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  return looksLikeVideo(bytes, static_cast<std::size_t>(file.gcount()));
}

bool isVideoName(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == "mp4" || extension == "mov" || extension == "webm" || extension == "mkv";
}

}  // namespace veldot::video
