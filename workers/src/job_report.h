// What a worker sends back for each job: one message on its socket.
#pragma once

#include <cstdint>

namespace veldot::workers {

enum class JobOutcome : int32_t {
  kDone,
  kUsageError,
  kInputError,
  kOutOfMemory,
};

struct JobReport {
  int32_t index = 0;
  JobOutcome outcome = JobOutcome::kDone;
  // The Error's one line, NUL-terminated; cut short if longer.
  char message[1000] = {};
};

}  // namespace veldot::workers
