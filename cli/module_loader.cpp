#include "module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "veldot_host.h"

namespace veldot::cli {

namespace {

[[noreturn]] void failToLoad(const std::string& what, const std::string& why) {
  throw host::Error(host::ErrorKind::kInput, "cannot load " + what + " support: " + why);
}

}  // namespace

void* moduleEntryPoint(const char* file, const char* symbol, const std::string& what) {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) failToLoad(what, "cannot find the executable's directory: " + error.message());
  const std::string path = (executable.parent_path() / file).string();
  // Kept open for the rest of the process: its calls may be used again.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) failToLoad(what, ::dlerror());
  void* entry = ::dlsym(library, symbol);
  if (entry == nullptr) failToLoad(what, path + " is not veldot's " + what + " module");
  return entry;
}

}  // namespace veldot::cli
