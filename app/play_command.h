// `vantrel play [OPTION]... FILE.Q-A`: runs a questionnaire script on the
// program's console as the BBS runs it for a caller, appending the answers
// to the answers file as they come. Every end of the run is a thrown
// ProgramEnd caught here, as the builder's are in run.cpp.
#pragma once

#include <string>
#include <vector>

namespace vantrel::app {

// Exit statuses of the player.
inline constexpr int kPlayFinished = 0;     // the script ran to its end or Quit
inline constexpr int kPlayCutOff = 1;       // the input ended, a break or a signal came first
inline constexpr int kPlayUnplayed = 2;     // a usage error, or a script that cannot be read
inline constexpr int kPlayAnswersLost = 3;  // an answer could not be written to its file

// Runs the player for the program's arguments (the first is "play"); returns
// the exit status.
int run_play(const std::vector<std::string>& args);

}  // namespace vantrel::app
