// The handler may run at any instruction of any thread, so it reads only lock-free atomics and
// fixed buffers, and calls only unlink, open, getdents64, unlinkat, rmdir, close, sigaction and
// raise, which are async-signal-safe (getdents64 a plain system call).
#include "removal_on_signal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

#include "veldot_image.h"

namespace veldot::image {

namespace {

constexpr int kStoppingSignals[] = {SIGINT, SIGTERM, SIGHUP};

enum SlotState : int { kFree, kFilling, kArmed };

struct Slot {
  std::atomic<int> state{kFree};
  bool directory = false;
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);

// More than the files one process writes at once: the command writes one.
Slot slots[16];

// Every entry of the directory at path (frames: files alone), then the directory.
void removeDirectory(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char entries[4096];
    for (;;) {
      const long got = ::syscall(SYS_getdents64, fd, entries, sizeof entries);
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
        const char* name = entry->d_name;
        const bool dots =
            name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
        if (!dots) ::unlinkat(fd, name, 0);
        at += entry->d_reclen;
      }
    }
    ::close(fd);
  }
  ::rmdir(path);
}

void removeArmedFiles() {
  for (Slot& slot : slots) {
    if (slot.state.load() == kArmed && !slot.directory) ::unlink(slot.path);
  }
  for (Slot& slot : slots) {
    if (slot.state.load() == kArmed && slot.directory) removeDirectory(slot.path);
  }
}

// Removes what is unfinished, then lets the signal end the process as it would have: the
// handler was reset to the default on entry and the signal is blocked until it returns.
void onStoppingSignal(int signal) {
  removeArmedFiles();
  ::raise(signal);
}

}  // namespace

RemovalOnSignal::RemovalOnSignal(const char* path, bool directory) : slot_(-1) {
  if (std::strlen(path) >= PATH_MAX) return;
  for (int i = 0; i < static_cast<int>(std::size(slots)); ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::strcpy(slots[i].path, path);
    slots[i].directory = directory;
    slots[i].state.store(kArmed);
    slot_ = i;
    return;
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  if (slot_ >= 0) slots[slot_].state.store(kFree);
}

StoppingSignalsBlocked::StoppingSignalsBlocked() {
  sigset_t stopping;
  sigemptyset(&stopping);
  for (int signal : kStoppingSignals) sigaddset(&stopping, signal);
  pthread_sigmask(SIG_BLOCK, &stopping, &previous_);
}

StoppingSignalsBlocked::~StoppingSignalsBlocked() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void removeUnfinishedOutputsOnSignals() {
  for (int signal : kStoppingSignals) {
    struct sigaction current {};
    // A signal the process was told to ignore (nohup, a shell's background job) stays ignored.
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction removal {};
    removal.sa_handler = onStoppingSignal;
    removal.sa_flags = SA_RESETHAND;
    sigemptyset(&removal.sa_mask);
    for (int other : kStoppingSignals) sigaddset(&removal.sa_mask, other);
    sigaction(signal, &removal, nullptr);
  }
  // Past a file-size limit, write() then fails with EFBIG, which is reported, instead of the
  // process being killed mid-file.
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace veldot::image
