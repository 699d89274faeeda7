// The life of a worker process once forked: jobs in, reports out, until the parent hangs up.
#pragma once

#include "veldot_workers.h"

namespace veldot::workers {

// Serves job indexes arriving on socket until the parent closes its end, then ends the process
// with status 0 (and with a status from 3 up when the socket fails). Never returns, never runs
// the parent's destructors or exit handlers, so nothing of the parent's (an output file about to
// be written) is touched on the way out.
[[noreturn]] void runWorker(int socket, const WorkerPool::Job& job);

}  // namespace veldot::workers
