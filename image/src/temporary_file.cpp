#include "temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "input_failure.h"

namespace veldot::image {

namespace {

std::string inDirectory(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

std::string procPathOf(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file in directory, or -1 when the file system (or a missing /proc, through which
// it is linked into place) does not allow one; errno tells other failures.
int openUnnamed(const std::string& directory, mode_t mode) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) errno = 0;
    return -1;
  }
  if (::access(procPathOf(fd).c_str(), F_OK) != 0) {
    ::close(fd);
    errno = 0;
    return -1;
  }
  return fd;
}

// A hidden name unlikely to be taken: a dot, "veldot-" and six random letters.
std::string hiddenName() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::minstd_rand random(std::random_device{}());
  std::string name = ".veldot-";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

constexpr int kNameTries = 100;

}  // namespace

TemporaryFile::TemporaryFile(const std::string& directory, mode_t mode, const std::string& subject)
    : directory_(directory), subject_(subject) {
  fd_ = openUnnamed(directory_, mode);
  if (fd_ < 0 && errno != 0)
    fail("cannot create a file in " + directory_ + ": " + std::strerror(errno));
  if (fd_ < 0) {
    std::string name = inDirectory(directory_, ".veldot-XXXXXX");
    const StoppingSignalsBlocked blocked;
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) fail("cannot create a file in " + directory_ + ": " + std::strerror(errno));
    name_ = name;
    removal_ = std::make_unique<RemovalOnSignal>(name_.c_str());
  }
  if (::fchmod(fd_, mode) != 0) {
    const int error = errno;
    discard();
    fail(std::strerror(error));
  }
}

TemporaryFile::~TemporaryFile() {
  discard();
}

void TemporaryFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!name_.empty()) ::unlink(name_.c_str());
  name_.clear();
  removal_.reset();
}

void TemporaryFile::fail(const std::string& why) const {
  failInputOutput("cannot write " + subject_ + ": " + why);
}

void TemporaryFile::placeAt(const std::string& target) {
  if (::fsync(fd_) != 0) fail(std::strerror(errno));
  const bool placed = name_.empty() && linkUnnamedAt(target);
  if (!placed && ::rename(name_.c_str(), target.c_str()) != 0) fail(std::strerror(errno));
  name_.clear();  // it is the target's now
  discard();      // after fsync, nothing is lost if closing reports an error
}

// Links the unnamed file at target when nothing is there (true); otherwise under a hidden name
// beside it (false), for placeAt to rename over target, which replaces it in one step.
bool TemporaryFile::linkUnnamedAt(const std::string& target) {
  const std::string source = procPathOf(fd_);
  if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  if (errno != EEXIST) fail(std::strerror(errno));
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string name = inDirectory(directory_, hiddenName());
    const StoppingSignalsBlocked blocked;
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      name_ = name;
      removal_ = std::make_unique<RemovalOnSignal>(name_.c_str());
      return false;
    }
    if (errno != EEXIST) fail(std::strerror(errno));
  }
  fail("no free temporary name in " + directory_);
}

}  // namespace veldot::image
