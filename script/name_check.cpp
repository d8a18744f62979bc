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

}  // namespace

NameCheck check_name(std::string_view name, NameUse use, std::string_view cwd) {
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

  const bool drive_missing = drive && *drive != kHostDrive;
  if (drive_missing && !absolute) return refuse(Failure::kDeviceUnavailable);

  std::vector<std::string> resolved;
  if (!absolute) {
    for (std::string_view part : split(cwd, is_host_separator)) {
      if (!part.empty()) resolved.emplace_back(part);
    }
  }
  for (std::string& part : parts) {
    if (part == "..") {
      if (!resolved.empty()) resolved.pop_back();
    } else if (part != ".") {
      resolved.push_back(std::move(part));
    }
  }
  std::string path;
  for (const std::string& part : resolved) path.append("/").append(part);

  if (kDriveText.size() + path.size() > kMaxPathLength) return refuse(Failure::kBadFileName);
  if (drive_missing) {
    return refuse(use == NameUse::kCreate ? Failure::kPathNotFound : Failure::kFileNotFound);
  }
  return NameCheck{std::nullopt, NameTarget::kHostPath, std::move(path)};
}

}  // namespace vantrel::script
