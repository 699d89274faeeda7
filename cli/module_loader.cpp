#include "module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "veldot_host.h"

namespace veldot::cli {

namespace {

[[noreturn]] void failToLoad(const std::string& what, const std::string& why) {
  throw host::Error(host::ErrorKind::kInput, "cannot load " + what + " support: " + why);
}

// Where the modules may be, relative to the executable itself (links followed), never to the
// current directory or anything the environment names: beside it, as in the build tree and a
// flat copy, then where an installed tree keeps them (bin/../lib/<triplet>/veldot). Either way
// the tree runs wherever it is copied.
std::vector<std::filesystem::path> moduleDirectories(const std::string& what) {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) failToLoad(what, "cannot find the executable's directory: " + error.message());
  const std::filesystem::path directory = executable.parent_path();
  return {directory, (directory / VELDOT_MODULES_FROM_BINDIR).lexically_normal()};
}

}  // namespace

void* moduleEntryPoint(const char* file, const char* symbol, const std::string& what) {
  const std::vector<std::filesystem::path> directories = moduleDirectories(what);
  std::string path;
  for (const std::filesystem::path& directory : directories) {
    std::error_code error;
    if (std::filesystem::exists(directory / file, error)) {
      path = (directory / file).string();
      break;
    }
  }
  if (path.empty()) {
    failToLoad(what, std::string("no ") + file + " in " + directories[0].string() + " or " +
                         directories[1].string());
  }
  // Kept open for the rest of the process: its calls may be used again.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) failToLoad(what, ::dlerror());
  void* entry = ::dlsym(library, symbol);
  if (entry == nullptr) failToLoad(what, path + " is not veldot's " + what + " module");
  return entry;
}

}  // namespace veldot::cli
