// Vantrel: writes questionnaire scripts for a bulletin-board system, one
// confirmed line at a time.
#include <string_view>

#include "app/end_of_program.h"
#include "builder/session.h"
#include "console/console.h"
#include "script/script_file.h"

namespace {

vantrel::script::ScriptFile g_script;

// The console devices show the script's bytes on the screen; its CR LF line
// ends are one line break there.
void show_on_console(std::string_view bytes) {
  static bool after_return = false;
  for (char c : bytes) {
    if (c == '\n' && after_return) {
      after_return = false;
      continue;
    }
    after_return = c == '\r';
    vantrel::console::console().print(std::string_view(&c, 1), false, false);
  }
}

}  // namespace

int main() {
  vantrel::console::console().start();
  // The close at program end: whatever was confirmed reaches the file.
  vantrel::app::register_closing([] { g_script.close_all(); });
  g_script.set_console_sink(show_on_console);
  vantrel::builder::Session session(g_script);
  vantrel::builder::run_builder(session);
}
