/*
 * Turns a typed script name into a host path, the program's own screen or a failure, working on
 * text alone. check_name tries the device words, strips a drive, refuses bad characters and passes
 * each part through split and host_part. It then lays the parts over the current directory,
 * measures the path and settles missing drives and host device names. The first check that fails
 * decides the failure returned, so reordering the steps changes results. No state is kept between
 * calls.
 */
#include "script/name_check.h"

#include <array>
#include <vector>

#include "console/letter_case.h"

namespace vantrel::script {
namespace {

using console::same_without_case;
using console::upper;

using console::Failure;

constexpr std::size_t kMaxPathLength = 129;  // drive included
constexpr std::size_t kMaxBaseLength = 8;    // before a part's dot
constexpr std::size_t kMaxExtLength = 3;     // kept after it
constexpr std::string_view kDriveText = "C:";
constexpr char kHostDrive = 'C';

struct DeviceWord {
  std::string_view word;
  bool is_screen;  // the only devices this build offers
};

// Each word is exactly four capitals: find_device compares four positions and folds only the typed
// side, so a shorter word would be indexed past its end and a lower-case one would never match.
constexpr std::array<DeviceWord, 9> kDevices = {{
    {"KYBD", false},
    {"SCRN", true},
    {"CONS", true},
    {"COM1", false},
    {"COM2", false},
    {"LPT1", false},
    {"LPT2", false},
    {"LPT3", false},
    {"PIPE", false},
}};

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_typed_separator(char c) {
  return c == '/' || c == '\\';
}

bool is_host_separator(char c) {
  return c == '/';
}

const DeviceWord* find_device(std::string_view name) {
  constexpr std::size_t kWordLength = 4;
  if (name.size() <= kWordLength || name[kWordLength] != ':') return nullptr;
  for (const DeviceWord& device : kDevices) {
    bool same = true;
    for (std::size_t i = 0; i < kWordLength; ++i) same = same && upper(name[i]) == device.word[i];
    if (same) return &device;
  }
  return nullptr;
}

bool is_refused_char(char c, NameUse use) {
  constexpr std::string_view kRefused = "\"+,:;<=>[]|";
  constexpr std::string_view kWildcards = "*?";
  // The cast keeps bytes from 128 up out of this test; where char is signed they would be negative
  // and pass for control codes.
  if (static_cast<unsigned char>(c) < 32) return true;
  if (kRefused.find(c) != std::string_view::npos) return true;
  return use == NameUse::kCreate && kWildcards.find(c) != std::string_view::npos;
}

// A part as the host knows it (extension cut to three characters), or
// nothing when the part breaks the dot rules.
std::optional<std::string> host_part(std::string_view part) {
  if (part == "." || part == "..") return std::string(part);
  const std::size_t dot = part.find('.');
  if (dot == std::string_view::npos) return std::string(part);
  // A dot at 0 means no base name (".Q-A"), and one beyond 8 means a base of nine or more. With
  // "SURVEY.TEXT" the dot is at 6 and the result is "SURVEY.TEX".
  if (dot == 0 || dot > kMaxBaseLength) return std::nullopt;
  const std::string_view ext = part.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return std::nullopt;
  std::string kept(part.substr(0, dot));
  if (!ext.empty()) kept.append(".").append(ext.substr(0, kMaxExtLength));
  return kept;
}

std::vector<std::string_view> split(std::string_view path, bool (*is_separator)(char)) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Running one step past the end pushes the last piece too, so the result holds at least one
  // piece, even for an empty path. check_name relies on this when it takes parts.back().
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i])) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

NameCheck refuse(Failure failure) {
  return NameCheck{failure, NameTarget::kHostPath, {}};
}

// What a file name stands for on a host that sets device names aside.
enum class DeviceName : std::uint8_t { kNone, kConsole, kNull, kRefused };

// Expects capitals, which check_name has made by then. "COM1.TXT" has the base "COM1" and is
// refused, while "COM10" has five characters and is an ordinary file name.
DeviceName device_name(std::string_view file) {
  const std::string_view base = file.substr(0, file.find('.'));
  if (base == "CON") return DeviceName::kConsole;
  if (base == "NUL") return DeviceName::kNull;
  if (base == "PRN" || base == "AUX") return DeviceName::kRefused;
  const bool numbered = base.size() == 4 &&
                        (base.substr(0, 3) == "COM" || base.substr(0, 3) == "LPT") &&
                        base[3] >= '1' && base[3] <= '9';
  return numbered ? DeviceName::kRefused : DeviceName::kNone;
}

// Bit 0 stands for A, so C is bit 2 and a mask of 12 means C and D. The letter must be a capital,
// or the shift count goes wrong.
bool has_drive(std::uint32_t drives, char letter) {
  return (drives >> (letter - 'A') & 1u) != 0;
}

}  // namespace

NameCheck check_name(std::string_view name, NameUse use, std::string_view cwd,
                     platform::HostNaming naming) {
  if (use == NameUse::kCreate) {
    if (const DeviceWord* device = find_device(name)) {
      if (!device->is_screen) return refuse(Failure::kDeviceUnavailable);
      return NameCheck{std::nullopt, NameTarget::kConsole, {}};
    }
  }

  std::optional<char> drive;
  if (name.size() >= kDriveText.size() && is_letter(name[0]) && name[1] == ':') {
    drive = upper(name[0]);
    name.remove_prefix(kDriveText.size());
  }
  // This runs after the drive is removed because a colon is itself refused: "C:X" passes, "C:X:Y"
  // does not.
  for (char c : name) {
    if (is_refused_char(c, use)) return refuse(Failure::kBadFileName);
  }

  const bool absolute = !name.empty() && is_typed_separator(name[0]);
  if (absolute) name.remove_prefix(1);
  std::vector<std::string> parts;
  for (std::string_view typed : split(name, is_typed_separator)) {
    if (typed.empty()) return refuse(Failure::kBadFileName);
    std::optional<std::string> part = host_part(typed);
    if (!part) return refuse(Failure::kBadFileName);
    parts.push_back(std::move(*part));
  }
  std::string& file = parts.back();
  if (file == "." || file == "..") return refuse(Failure::kBadFileName);
  for (char& c : file) c = upper(c);

  // The host's drives, or the one drive that stands for its one file tree.
  const bool drive_letters = naming.drives != 0;
  char current = kHostDrive;
  std::string_view cwd_path = cwd;
  if (drive_letters && cwd.size() >= kDriveText.size() && is_letter(cwd[0]) && cwd[1] == ':') {
    current = upper(cwd[0]);
    cwd_path.remove_prefix(kDriveText.size());
  }
  const char target = drive.value_or(current);
  const bool drive_missing =
      drive_letters ? !has_drive(naming.drives, target) : drive && *drive != kHostDrive;
  // An absolute path on a missing drive goes on, so that a path that is too long is reported as a
  // bad name first.
  if (drive_missing && !absolute) return refuse(Failure::kDeviceUnavailable);

  std::vector<std::string> resolved;
  if (!absolute && target == current) {
    for (std::string_view part : split(cwd_path, is_host_separator)) {
      // The leading "/" of the current directory yields an empty piece, which is skipped here,
      // whereas an empty typed part is refused above.
      if (!part.empty()) resolved.emplace_back(part);
    }
  }
  // Worked out before the loop below, which moves the strings out of parts and with them the one
  // that file refers to.
  const DeviceName device = naming.device_names ? device_name(file) : DeviceName::kNone;
  for (std::string& part : parts) {
    if (part == "..") {
      if (!resolved.empty()) resolved.pop_back();
    } else if (part != ".") {
      resolved.push_back(std::move(part));
    }
  }
  std::string path;
  if (drive_letters) path = {target, ':'};
  for (const std::string& part : resolved) path.append("/").append(part);

  // Without drive letters the path lacks its "C:", so two is added: 127 characters of path count
  // as 129 and just fit.
  const std::size_t length = drive_letters ? path.size() : kDriveText.size() + path.size();
  if (length > kMaxPathLength) return refuse(Failure::kBadFileName);
  if (drive_missing) {
    return refuse(use == NameUse::kCreate ? Failure::kPathNotFound : Failure::kFileNotFound);
  }
  switch (device) {
    case DeviceName::kNone:
      break;
    case DeviceName::kConsole:
      if (use == NameUse::kDelete) return refuse(Failure::kFileNotFound);
      return NameCheck{std::nullopt, NameTarget::kConsole, {}};
    case DeviceName::kNull:
      if (use == NameUse::kDelete) return refuse(Failure::kFileNotFound);
      return NameCheck{std::nullopt, NameTarget::kHostPath, std::string(kNullDevicePath)};
    case DeviceName::kRefused:
      if (use == NameUse::kDelete) return refuse(Failure::kFileNotFound);
      return refuse(Failure::kDeviceUnavailable);
  }
  return NameCheck{std::nullopt, NameTarget::kHostPath, std::move(path)};
}

}  // namespace vantrel::script
