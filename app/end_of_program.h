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

// For the in-process fuzz target only, which runs the program many times in
// one process: with it on, end_program() throws ProgramEnded where it would
// exit. Normal builds never turn it on.
struct ProgramEnded {};
void set_end_by_throwing(bool on);
// Forgets that an end is under way, so that the next run's end runs the
// closing again (for the same fuzz target).
void reset_ending();

}  // namespace vantrel::app
