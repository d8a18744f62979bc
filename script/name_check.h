// The check that turns a script name as typed into the host path the channel
// opens or removes, or into the failure that refuses it. Pure: the current
// directory is passed in, nothing on disk is looked at.
//
// Choices made for this host:
// - Drives. The host has one file system. "C:" (either case) and a name
//   without a drive stand for it; it is also the current drive. Every other
//   letter names a drive that does not exist: a relative path on it gives
//   "Device unavailable", an absolute one "Path not found" at Create and
//   "File not found" at Delete (a missing drive is a missing directory).
// - Separators. "/" and "\" both separate parts; the host path uses "/".
//   An empty part (two separators in a row, a trailing separator, nothing
//   after the drive) gives "Bad file name".
// - "." and ".." are resolved on the text, after the current directory is
//   put in front; ".." at the root stays at the root. The host path returned
//   is always absolute.
// - Case. Only the last part, the file name, is turned to upper case (a-z
//   only). Directory parts keep the case typed: host directories are told
//   apart by case and exist under their real names.
// - Long parts. A part without a dot longer than eight characters is kept as
//   typed, not shortened: a shortened directory name would name a directory
//   that does not exist. A trailing dot with nothing behind it is dropped
//   ("DIR." is "DIR").
// - Length. The complete path counts as "C:" followed by the absolute path,
//   so at most 127 characters of host path.
// - The checks run in this order: device words, refused characters, the
//   rules of each part, the missing drive of a relative path, the length,
//   the missing drive of an absolute path.
// - Device words (Create only; at Delete such a name is an ordinary name and
//   its colon gives "Bad file name"). Whatever follows the colon is ignored.
//   SCRN: and CONS: write to the program's own screen. KYBD: (input only),
//   PIPE:, COM1:, COM2:, LPT1:, LPT2: and LPT3: give "Device unavailable":
//   the host's serial and printer nodes, where they exist at all, rarely
//   lead to the device a user means, and a script sent to a line with
//   nothing attached is lost without a word, so the name is refused at once.
//
// On a host with drive letters (HostNaming::drives, Windows):
// - Drives. The drives the host has exist, the others do not (with the same
//   failures as above); the current directory's drive is the current drive.
//   A relative path on another drive starts at that drive's root (the host
//   keeps a current directory per drive only for its shell). The host path
//   is the drive, its colon and the absolute path: "D:/SCRIPTS/X.Q-A".
// - Device names (HostNaming::device_names), checked last, on the file name
//   only, whatever follows its dot: CON is the program's own screen, as
//   CONS: is; NUL is the host's null device; PRN, AUX, COM1 to COM9 and LPT1
//   to LPT9 give "Device unavailable", as the device words of printers and
//   serial lines do. No file can have such a name: at Delete they give
//   "File not found".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "platform/files.h"

namespace vantrel::script {

// The operation a name is checked for; wildcards and device words count
// only at Create.
enum class NameUse : std::uint8_t { kCreate, kDelete };

// What an accepted name stands for.
enum class NameTarget : std::uint8_t {
  kHostPath,  // a path of the host file system (a file, or a device node)
  kConsole,   // the program's own screen (SCRN:, CONS:)
};

struct NameCheck {
  std::optional<console::Failure> failure;  // set when the name is refused
  NameTarget target = NameTarget::kHostPath;
  std::string host_path;  // absolute, '/'-separated; empty unless kHostPath
};

// Checks `name` for `use`; `cwd` is the host's current directory (absolute,
// with its drive where the host has drives).
NameCheck check_name(std::string_view name, NameUse use, std::string_view cwd,
                     platform::HostNaming naming = {});

// The path the host opens for its null device, on a host of device names.
inline constexpr std::string_view kNullDevicePath = "//./NUL";

}  // namespace vantrel::script
