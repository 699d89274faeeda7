// A file being written in the directory of the file it will replace, invisible or hidden until
// it is put in place.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "removal_on_signal.h"

namespace veldot::image {

class TemporaryFile {
 public:
  // An unnamed file (O_TMPFILE) in directory where the file system allows it, else one under a
  // short hidden name there, so that a name at the 255-byte limit still has room. Its
  // permissions are mode. subject names the output in messages; throws an input Error naming
  // the directory when no file can be made there.
  TemporaryFile(const std::string& directory, mode_t mode, const std::string& subject);
  // Removes the file unless it was put in place.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int descriptor() const { return fd_; }
  // Whether the file has no name until placed (nothing is left if the process dies).
  bool unnamed() const { return name_.empty(); }
  // Flushes the file to disk and puts it at target (in the same directory), replacing what is
  // there in one step. Throws an input Error naming subject otherwise.
  void placeAt(const std::string& target);

 private:
  [[noreturn]] void fail(const std::string& why) const;
  bool linkUnnamedAt(const std::string& target);
  void discard();

  std::string directory_;
  std::string subject_;
  int fd_ = -1;
  std::string name_;                          // empty for an unnamed file
  std::unique_ptr<RemovalOnSignal> removal_;  // while name_ holds an unfinished file
};

}  // namespace veldot::image
