// The Windows side's error codes, all the way to the failure each ends a
// run with: the codes are plain numbers, so the chain is tested on every
// host.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "console/failure.h"
#include "console/reason_words.h"
#include "platform/windows/error_codes.h"
#include "script/host_errors.h"

namespace vantrel::script {
namespace {

using console::Failure;

// One step of the chain: a system code met during a given operation, and the failure it must end
// in. The label names the case when an expectation fails.
struct Case {
  const char* label;
  std::uint32_t code;  // GetLastError()
  HostOp op;
  Failure failure;
};

// The operation matters as much as the code. Code 3 is a missing path at create but a missing file
// at delete, and code 112 is a full disk at a write but too many files at create. Unknown codes
// also need a result for each operation, which 0xDEAD checks for create and write.
TEST(WindowsErrors, CodesEndInTheFailuresTheFileChannelNames) {
  const Case cases[] = {
      {"second writer at create", 32, HostOp::kCreate, Failure::kPermissionDenied},
      {"locked region at a write", 33, HostOp::kWrite, Failure::kPermissionDenied},
      {"read-only file at create", 5, HostOp::kCreate, Failure::kPathFileAccessError},
      {"no right to delete", 5, HostOp::kDelete, Failure::kPathFileAccessError},
      {"missing directory at create", 3, HostOp::kCreate, Failure::kPathNotFound},
      {"missing file at delete", 2, HostOp::kDelete, Failure::kFileNotFound},
      {"missing directory at delete", 3, HostOp::kDelete, Failure::kFileNotFound},
      {"disk full at a write", 112, HostOp::kWrite, Failure::kDiskFull},
      {"disk full at close", 39, HostOp::kClose, Failure::kDiskFull},
      {"quota at a write", 1295, HostOp::kWrite, Failure::kDiskFull},
      {"no room for an entry at create", 112, HostOp::kCreate, Failure::kTooManyFiles},
      {"write-protected medium", 19, HostOp::kWrite, Failure::kPermissionDenied},
      {"drive not ready", 21, HostOp::kCreate, Failure::kDiskNotReady},
      {"unreadable medium", 23, HostOp::kWrite, Failure::kDiskMediaError},
      {"too many open files", 4, HostOp::kCreate, Failure::kTooManyFiles},
      {"name too long", 206, HostOp::kCreate, Failure::kBadFileName},
      {"device does not answer", 121, HostOp::kDeviceWrite, Failure::kDeviceTimeout},
      {"device failure", 31, HostOp::kDeviceWrite, Failure::kDeviceIoError},
      {"pipe reader gone", 232, HostOp::kDeviceWrite, Failure::kDeviceIoError},
      {"an unknown code at create", 0xDEAD, HostOp::kCreate, Failure::kTooManyFiles},
      {"an unknown code at a write", 0xDEAD, HostOp::kWrite, Failure::kPathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Two steps are joined here: the Windows code becomes an errno value, and failure_for_errno()
    // combines that with the operation. The casts to int make a mismatch print as numbers.
    EXPECT_EQ(static_cast<int>(failure_for_errno(c.op, platform::errno_for_windows_error(c.code))),
              static_cast<int>(c.failure));
  }
}

// The wording is compared with fixed strings, so it must not vary with the host's own message
// texts. Code 32, a sharing violation, reads as "Resource temporarily unavailable" because it is
// mapped to EAGAIN, which keeps it apart from the "Permission denied" of code 5.
TEST(WindowsErrors, ReasonsAreTheProgramsOwnWords) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {2, "No such file or directory"},
      {5, "Permission denied"},
      {32, "Resource temporarily unavailable"},
      {112, "No space left on device"},
      {109, "Broken pipe"},
  };
  for (const auto& [code, words] : cases) {
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(console::reason_words(platform::errno_for_windows_error(code)), words);
  }
}

}  // namespace
}  // namespace vantrel::script
