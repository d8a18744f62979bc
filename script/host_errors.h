// The one place where the host's errno values become the failures that end
// a run. Which failure an errno means depends on the operation that met it.
#pragma once

#include <cstdint>

#include "console/failure.h"

namespace vantrel::script {

enum class HostOp : std::uint8_t {
  kCreate,       // open or make the script, lock it, find the current directory
  kWrite,        // write a block out to a disk file
  kDeviceWrite,  // hand bytes to a host device (character device, FIFO)
  kClose,        // cut the old content off, or close
  kDelete,       // remove a file by name
};

// The failure for `error` (an errno value) met during `op`.
console::Failure failure_for_errno(HostOp op, int error);

}  // namespace vantrel::script
