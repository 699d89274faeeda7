#include "depth_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "veldot_host.h"

namespace veldot::cli {

namespace {

[[noreturn]] void failToLoad(const std::string& why) {
  throw host::Error(host::ErrorKind::kInput, "cannot load 3D model and text support: " + why);
}

// The module's file, beside the executable itself (links followed), so that a build directory
// or an installed copy runs wherever it is started from.
std::filesystem::path modulePath() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) failToLoad("cannot find the executable's directory: " + error.message());
  return executable.parent_path() / VELDOT_DEPTH_MODULE;
}

const depth::ModuleCalls& load() {
  const std::string path = modulePath().string();
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) failToLoad(::dlerror());
  // Kept open for the rest of the process: its calls may be used again.
  void* entry = ::dlsym(library, depth::kModuleCallsSymbol);
  if (entry == nullptr) failToLoad(path + " is not veldot's depth sources module");
  return *reinterpret_cast<depth::ModuleCallsFunction>(entry)();
}

}  // namespace

const depth::ModuleCalls& depthModule() {
  static const depth::ModuleCalls& calls = load();
  return calls;
}

}  // namespace veldot::cli
