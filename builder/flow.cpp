#include "app/end_of_program.h"
#include "builder/session.h"
#include "console/failure_report.h"

namespace vantrel::builder {

void check(script::FileResult result) {
  if (result) console::report_failure(*result);
}

void run_builder(Session& session) {
  Step step = Step::kStart;
  for (;;) {
    switch (step) {
      case Step::kStart:
        step = run_start(session);
        break;
      case Step::kTitle:
        step = run_title(session);
        break;
      case Step::kNaming:
        step = run_naming(session);
        break;
      case Step::kCreation:
        step = run_creation(session);
        break;
      case Step::kOptionsMenu:
        step = run_options_menu(session);
        break;
      case Step::kCommandForm:
        step = run_command_form(session);
        break;
      case Step::kDisplayForm:
        step = run_display_form(session);
        break;
      case Step::kConfirmation:
        step = run_confirmation(session);
        break;
      case Step::kAppend:
        step = run_append(session);
        break;
      case Step::kClosingMenu:
        step = run_closing_menu(session);
        break;
      case Step::kQuit:
        step = run_quit(session);
        break;
      case Step::kRedo:
        step = run_redo(session);
        break;
    }
  }
}

}  // namespace vantrel::builder
