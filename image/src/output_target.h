// What an output path names, found before any work is done: a file to replace whole, or a stream
// to write through.
#pragma once

#include <sys/types.h>

#include <string>

namespace veldot::image {

enum class OutputKind {
  kFile,    // a regular file or a new name: replaced atomically
  kStream,  // a FIFO, a character device or standard output: written as the bytes come
};

struct OutputTarget {
  OutputKind kind = OutputKind::kFile;
  // kFile: the name to replace, after following symbolic links; kStream: the node to open, or
  // "-" for standard output.
  std::string file;
  std::string directory;  // kFile: the directory file is in
  bool exists = false;    // kFile: a regular file is at file now
  mode_t mode = 0;        // when it exists: its permissions, owner and group
  uid_t owner = 0;
  gid_t group = 0;
};

// The target path names. Throws an input Error, one line naming path (and the directory when
// that is what is wrong), for anything veldot does not write to: a directory, a socket, a block
// device, a missing or unusable directory, a read-only file, a terminal as standard output.
OutputTarget findOutputTarget(const std::string& path);

// The directory part of path: "." for a bare name, "/" for a name right under the root.
std::string directoryOf(const std::string& path);

}  // namespace veldot::image
