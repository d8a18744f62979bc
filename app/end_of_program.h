// The one way out of the program. Every end (the normal end, a break, a
// failure report, a lost terminal) comes here: the registered closing runs
// (the script file's close), the terminal is given back, and the program
// exits with status 0.
#pragma once

namespace vantrel::app {

using EndHook = void (*)();

// The closing that runs first: writes out and closes what is open.
void register_closing(EndHook hook);
// What gives the terminal back; runs after the closing.
void register_give_back(EndHook hook);

// Runs the closing now, once; the key wait of a report comes after it.
void run_closing();

[[noreturn]] void end_program();

}  // namespace vantrel::app
