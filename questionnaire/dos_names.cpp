#include "questionnaire/dos_names.h"

#include <filesystem>
#include <system_error>

namespace vantrel::questionnaire {

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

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
