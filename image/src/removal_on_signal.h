// Names of unfinished temporary files, removed if the process is stopped by a signal before
// they are put in place or removed as usual.
#pragma once

#include <signal.h>

namespace veldot::image {

// While alive, the file at path is removed if SIGINT, SIGTERM or SIGHUP ends the process (once
// removeUnfinishedOutputsOnSignals has installed the handler); a directory with every file in it
// (after the files of the other removals, which may lie in it). Construct it with those signals
// blocked around the file's creation, so that no signal falls between creating and arming.
class RemovalOnSignal {
 public:
  explicit RemovalOnSignal(const char* path, bool directory = false);
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

 private:
  int slot_;  // -1 when every slot was taken: the file is then not removed on a signal
};

// Blocks the signals that remove unfinished files, for as long as it lives.
class StoppingSignalsBlocked {
 public:
  StoppingSignalsBlocked();
  ~StoppingSignalsBlocked();
  StoppingSignalsBlocked(const StoppingSignalsBlocked&) = delete;
  StoppingSignalsBlocked& operator=(const StoppingSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace veldot::image
