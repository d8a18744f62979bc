#include "script/line_forms.h"

namespace vantrel::script {

namespace {

// The answer at index i; forms always pass all of theirs, so a short list is
// only ever a caller's slip and reads as empty answers.
std::string_view answer(const std::vector<std::string>& answers, std::size_t i) {
  return i < answers.size() ? std::string_view(answers[i]) : std::string_view();
}

std::string join(std::initializer_list<std::string_view> pieces) {
  std::string line;
  for (std::string_view piece : pieces) line += piece;
  return line;
}

}  // namespace

std::string_view command_prefix(Command command) {
  switch (command) {
    case Command::kAsk:
      return "Ask ";
    case Command::kChangeColor:
      return "ChangeColor ";
    case Command::kClearScreen:
      return "ClearScreen";
    case Command::kDisplay:
      return "Display ";
    case Command::kDisplayFile:
      return "DisplayFile ";
    case Command::kEndIF:
      return "EndIF";
    case Command::kGetchoice:
      return "Getchoice ";
    case Command::kIF:
      return "IF ";
    case Command::kListAnswer:
      return "ListAnswer ";
    case Command::kOutputAnswer:
      return "OutputAnswer ";
    case Command::kPostInfo:
      return "PostInfo ";
    case Command::kQuit:
      return "Quit ";
    case Command::kSetFlag:
      return "SetFlag ";
    case Command::kSetSecurity:
      return "SetSecurity ";
  }
  return {};
}

std::string command_line(Command command, const std::vector<std::string>& answers,
                         std::string_view pipe_suffix) {
  const std::string_view prefix = command_prefix(command);
  const std::string_view a = answer(answers, 0);
  const std::string_view b = answer(answers, 1);
  switch (command) {
    case Command::kAsk:
    case Command::kChangeColor:
      return join({prefix, a, " ", b});
    case Command::kDisplay:
      return join({prefix, "\"", a, pipe_suffix, "\""});
    case Command::kIF:
      return join({prefix, a, "=\"", b, "\""});
    case Command::kSetFlag:
      return join({prefix, a, b, " ", answer(answers, 2)});
    case Command::kDisplayFile:
    case Command::kGetchoice:
    case Command::kListAnswer:
    case Command::kOutputAnswer:
    case Command::kSetSecurity:
      return join({prefix, a});
    case Command::kClearScreen:
    case Command::kEndIF:
    case Command::kPostInfo:
    case Command::kQuit:
      return std::string(prefix);
  }
  return std::string(prefix);
}

std::array<std::string, 3> script_header() {
  return {"ClearScreen", "ChangeColor 10 0", join({"Display \"", kCreditText, "|\""})};
}

std::string starting_color_line(std::string_view foreground, std::string_view background) {
  return join({"ChangeColor ", foreground, " ", background});
}

}  // namespace vantrel::script
