#include "output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "input_failure.h"

namespace veldot::image {

namespace {

// Linux's own limit on links followed in one lookup.
constexpr int kMaxLinksFollowed = 40;

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  failInputOutput("cannot write " + path + ": " + why);
}

std::string reason() {
  return std::strerror(errno);
}

const char* kindOf(mode_t mode) {
  if (S_ISSOCK(mode)) return "it is a socket";
  if (S_ISBLK(mode)) return "it is a block device";
  return "it is not a regular file";
}

// The name that path finally leads to through any chain of symbolic links: a link's relative
// target is read from the link's own directory.
std::string followLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinksFollowed; ++hop) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
    if (length < 0) refuse(path, reason());
    const std::string next(target, static_cast<std::size_t>(length));
    const std::string directory = directoryOf(current);
    current = next.front() == '/' || directory == "." ? next : directory + "/" + next;
  }
  refuse(path, std::strerror(ELOOP));
}

// path, and where it leads when that is another name.
std::string describe(const std::string& path, const std::string& file) {
  return file == path ? path : path + " (a link to " + file + ")";
}

void checkDirectory(const std::string& path, const std::string& directory) {
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0) {
    if (errno == ENOENT) refuse(path, "there is no directory " + directory);
    if (errno == ENOTDIR) refuse(path, directory + " is not a directory");
    refuse(path, "cannot reach the directory " + directory + ": " + reason());
  }
  if (!S_ISDIR(status.st_mode)) refuse(path, directory + " is not a directory");
}

OutputTarget stream(const std::string& file) {
  OutputTarget target;
  target.kind = OutputKind::kStream;
  target.file = file;
  return target;
}

OutputTarget standardOutput() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0) refuse("standard output", reason());
  // A terminal shows a PNG as noise and may take its bytes as control sequences.
  if (::isatty(STDOUT_FILENO)) {
    refuse("standard output", "it is a terminal; redirect it to a file or a pipe, or name a file");
  }
  return stream("-");
}

}  // namespace

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  const std::size_t end = path.find_last_not_of('/', slash);
  return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

OutputTarget findOutputTarget(const std::string& path) {
  if (path.empty()) refuse("''", "no file name given");
  if (path == "-") return standardOutput();
  if (path.back() == '/') {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      refuse(path, "it is a directory; name a file in it");
    }
    refuse(path, "a name ending in / names a directory; name a file");
  }

  const std::string file = followLinks(path);
  const std::string subject = describe(path, file);
  OutputTarget target;
  target.file = file;
  target.directory = directoryOf(file);
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) refuse(subject, reason());
    checkDirectory(subject, target.directory);
    return target;  // a new file
  }
  if (S_ISDIR(status.st_mode)) refuse(subject, "it is a directory; name a file in it");
  if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
    return stream(file);
  }
  if (!S_ISREG(status.st_mode)) {
    refuse(subject, std::string(kindOf(status.st_mode)) +
                        "; veldot writes a regular file, a FIFO, a character device or - "
                        "(standard output)");
  }
  // A file its owner made read-only is kept as cp and shell redirection keep it, even when the
  // directory would let a rename replace it, and even for root.
  if ((status.st_mode & 0222) == 0) {
    refuse(subject, "it is read-only; make it writable or remove it first");
  }
  if (::access(file.c_str(), W_OK) != 0) refuse(subject, reason());
  checkDirectory(subject, target.directory);
  target.exists = true;
  target.mode = status.st_mode & 07777;
  target.owner = status.st_uid;
  target.group = status.st_gid;
  return target;
}

}  // namespace veldot::image
