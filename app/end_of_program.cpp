#include "app/end_of_program.h"

#include <cstdlib>

namespace vantrel::app {

namespace {

EndHook g_closing = nullptr;
EndHook g_give_back = nullptr;
bool g_ending = false;
bool g_end_by_throwing = false;  // the in-process fuzz target's end

}  // namespace

void register_closing(EndHook hook) {
  g_closing = hook;
}
void register_give_back(EndHook hook) {
  g_give_back = hook;
}

void run_closing() {
  // A second way out while the first is under way (a close that fails and
  // reports) must not run the closing again.
  if (g_ending) return;
  g_ending = true;
  if (g_closing) g_closing();
}

void set_end_by_throwing(bool on) {
  g_end_by_throwing = on;
}

void reset_ending() {
  g_ending = false;
}

void end_program() {
  run_closing();
  if (g_give_back) {
    EndHook give_back = g_give_back;
    g_give_back = nullptr;
    give_back();
  }
  if (g_end_by_throwing) throw ProgramEnded{};
  std::exit(0);
}

}  // namespace vantrel::app
