#include "questionnaire/dos_names.h"

#include <filesystem>
#include <system_error>

#include "console/letter_case.h"

namespace vantrel::questionnaire {

namespace {

using console::same_without_case;
using console::upper;

}  // namespace

std::optional<std::string> find_without_case(const std::string& folder, std::string_view name) {
  std::error_code error;
  const std::filesystem::path dir(folder.empty() ? "." : folder);
  if (std::filesystem::exists(std::filesystem::symlink_status(dir / std::string(name), error)))
    return std::string(name);
  std::optional<std::string> found;
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (same_without_case(entry, name) && (!found || entry < *found)) found = entry;
  }
  return found;
}

std::string dos_file_name(const std::string& folder, std::string_view name) {
  if (std::optional<std::string> found = find_without_case(folder, name)) return *found;
  std::string made(name);
  for (char& c : made) c = upper(c);
  return made;
}

}  // namespace vantrel::questionnaire
