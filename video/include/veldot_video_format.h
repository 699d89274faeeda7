// Whether a file is a video, told from its first bytes alone, and whether a name asks for one:
// a host asks this of every file it is given, and need not load FFmpeg to answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace veldot::video {

// The most leading bytes looksLikeVideo reads.
inline constexpr std::size_t kVideoSignatureBytes = 16;

// True for the starts of an ISO media file (MP4, MOV; not a still AVIF or HEIF), a Matroska or
// WebM file and an AVI.
bool looksLikeVideo(const uint8_t* bytes, std::size_t size);

// True when the file at path is a regular file that starts like a video. False for what cannot
// be read, and for pipes and standard input, which are read only as pictures.
bool isVideoFile(const std::string& path);

// True when path ends in .mp4, .mov, .webm or .mkv, in any case.
bool isVideoName(const std::string& path);

}  // namespace veldot::video
