// The module loader: one instance of a module per process, counted references, start-up on the
// first load and the exit procedure on the last release, exports by name or ordinal.
#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "veldot_platform.h"

struct PlatformModule {
  void* library = nullptr;
  const PlatformModuleHeader* header = nullptr;
  uint16_t instance = 0;
  int references = 0;
};

namespace {

// The handle values that start-ups receive; any nonzero 16-bit values would do.
constexpr uint16_t kFirstInstance = 0x0100;
constexpr uint16_t kInstanceStep = 0x0008;

std::mutex& loaderMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<PlatformModule*>& loadedModules() {
  static std::vector<PlatformModule*> modules;
  return modules;
}

uint16_t nextInstance() {
  static uint16_t next = kFirstInstance;
  uint16_t instance = next;
  next = static_cast<uint16_t>(next + kInstanceStep);
  if (next == 0) next = kFirstInstance;
  return instance;
}

thread_local std::string lastError;

HMODULE fail(std::string message, void* library) {
  lastError = std::move(message);
  if (library != nullptr) dlclose(library);
  return nullptr;
}

}  // namespace

extern "C" {

HMODULE PlatformLoadModule(const char* path) {
  if (path == nullptr) return fail("no module path given", nullptr);
  std::lock_guard lock(loaderMutex());
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    return fail(why != nullptr ? why : "cannot open module", nullptr);
  }
  for (PlatformModule* module : loadedModules()) {
    if (module->library == library) {
      dlclose(library);  // dlopen took a reference of its own; ours is counted in the module.
      ++module->references;
      return module;
    }
  }
  auto* header =
      static_cast<const PlatformModuleHeader*>(dlsym(library, PLATFORM_MODULE_HEADER_SYMBOL));
  if (header == nullptr || header->startup == nullptr) {
    return fail(std::string(path) + ": not a module (no " PLATFORM_MODULE_HEADER_SYMBOL ")",
                library);
  }
  uint16_t instance = nextInstance();
  if (header->startup(instance, instance, header->heapSize, "") == 0) {
    return fail(std::string(path) + ": module start-up failed", library);
  }
  auto* module = new PlatformModule{library, header, instance, 1};
  loadedModules().push_back(module);
  return module;
}

PlatformProc PlatformGetProcByName(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  const PlatformModuleHeader& header = *module->header;
  for (uint16_t i = 0; i < header.exportCount; ++i) {
    if (std::strcmp(header.exports[i].name, name) == 0) return header.exports[i].proc;
  }
  return nullptr;
}

PlatformProc PlatformGetProcByOrdinal(HMODULE module, uint16_t ordinal) {
  if (module == nullptr) return nullptr;
  const PlatformModuleHeader& header = *module->header;
  for (uint16_t i = 0; i < header.exportCount; ++i) {
    if (header.exports[i].ordinal == ordinal) return header.exports[i].proc;
  }
  return nullptr;
}

uint16_t PlatformModuleInstance(HMODULE module) {
  return module == nullptr ? 0 : module->instance;
}

int16_t PlatformFreeModule(HMODULE module) {
  if (module == nullptr) return 0;
  std::lock_guard lock(loaderMutex());
  if (--module->references > 0) return 1;
  // Exit code 0: the module is being freed, not the whole system shut down.
  int16_t result = module->header->exitProcedure != nullptr ? module->header->exitProcedure(0) : 1;
  auto& modules = loadedModules();
  std::erase(modules, module);
  dlclose(module->library);
  delete module;
  return result;
}

const char* PlatformLoaderError(void) {
  return lastError.c_str();
}

}  // extern "C"
