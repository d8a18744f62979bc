// Every line a questionnaire script can hold, composed from its pieces.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "script/commands.h"

namespace vantrel::script {

// The command word a line starts with, with its trailing blank where it has
// one; empty for a command the builder has no form for.
std::string_view command_prefix(script::Word command);

// The line of a command from the answers to its questions, in the order they
// are asked. A Display line takes its text as the one answer and the pipe
// suffix ("|" or empty) apart. Empty for a command the builder has no form
// for.
std::string command_line(script::Word command, const std::vector<std::string>& answers,
                         std::string_view pipe_suffix = {});

// The credit text of the header's Display line, without its pipe.
inline constexpr std::string_view kCreditText =
    "Vantrel Questionnaire Generator by the Vantrel authors, 2026";

// The three lines every script begins with.
std::array<std::string, 3> script_header();

// The fourth line: the colours the questionnaire starts in.
std::string starting_color_line(std::string_view foreground, std::string_view background);

}  // namespace vantrel::script
