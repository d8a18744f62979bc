// File names as the BBS's DOS host has them: a name finds its file whatever
// the case of either, and a file the BBS would make has an upper-case name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::questionnaire {

// The name of the entry in folder that is `name` without case: `name` as
// given when such an entry exists, else the first of them in byte order;
// nothing when there is none.
std::optional<std::string> find_without_case(const std::string& folder, std::string_view name);

// The name a file written by that name has: the existing entry's, whatever
// its case, else the name in upper case.
std::string dos_file_name(const std::string& folder, std::string_view name);

}  // namespace vantrel::questionnaire
