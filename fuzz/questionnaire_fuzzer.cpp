// Fuzzes the questionnaire reader and checker: the input is the bytes of a
// script. Whatever they are, nothing is read outside them (the sanitizers
// watch); the reader numbers the lines 1, 2, ... as the line ends count
// them, and each parameter lies inside its line; every diagnostic names an
// existing line, in line order, with a text free of control bytes; and CR LF
// line ends give the same diagnostics as LF ones. The editor's document
// holds the reader's lines and gives the bytes back, and every line that
// reads back into a builder's form is written again by it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "questionnaire/checker.h"
#include "questionnaire/reader.h"
#include "script/document.h"
#include "script/form_reader.h"
#include "script/line_forms.h"

namespace {

using vantrel::questionnaire::check_script;
using vantrel::questionnaire::CheckResult;
using vantrel::questionnaire::Diagnostic;
using vantrel::questionnaire::Reader;
using vantrel::questionnaire::ScriptLine;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "questionnaire property broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// Lines as the line ends count them: one per LF, and a last one without.
std::size_t count_lines(std::string_view bytes) {
  std::size_t n = 0;
  for (char c : bytes) n += c == '\n';
  return n + (!bytes.empty() && bytes.back() != '\n');
}

bool inside(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

void check_reader(std::string_view bytes, std::size_t lines) {
  Reader reader(bytes);
  std::size_t expected = 1;
  while (const std::optional<ScriptLine> command = reader.next()) {
    check(command->line == expected++, "lines numbered in order");
    check(inside(command->name, bytes) && inside(command->rest, bytes), "words inside the bytes");
    for (std::size_t i = 0; i < command->parameter_count; ++i)
      check(inside(command->parameter(i), bytes), "parameters inside the bytes");
  }
  check(reader.lines_read() == lines, "every line read");
}

void check_diagnostics(const CheckResult& result, std::size_t lines) {
  check(result.lines == lines, "the line count");
  std::size_t previous = 1;
  for (const Diagnostic& d : result.diagnostics) {
    check(d.line >= 1 && d.line <= lines, "a diagnostic names an existing line");
    check(d.line >= previous, "diagnostics in line order");
    previous = d.line;
    check(!d.text.empty(), "a diagnostic has a text");
    for (char c : d.text) check(static_cast<unsigned char>(c) >= 32, "no control byte in a text");
  }
}

bool same(const std::vector<Diagnostic>& a, const std::vector<Diagnostic>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].line != b[i].line || a[i].severity != b[i].severity || a[i].text != b[i].text)
      return false;
  return true;
}

void check_document(std::string_view bytes, std::size_t lines) {
  const vantrel::script::Document document(bytes);
  check(document.bytes() == bytes, "the document gives the bytes back");
  check(document.size() + (document.has_end_mark() ? 1 : 0) == lines, "the reader's lines");
  for (std::size_t n = 1; n <= document.size(); ++n) {
    const std::string& text = document.line(n).text;
    const std::optional<vantrel::script::FormAnswers> read = vantrel::script::read_form_line(text);
    if (read)
      check(vantrel::script::command_line(read->command, read->answers, read->pipe_suffix) == text,
            "a form line written again");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t lines = count_lines(bytes);
  check_reader(bytes, lines);
  const CheckResult result = check_script(bytes);
  check_diagnostics(result, lines);
  check_document(bytes, lines);

  if (bytes.find('\r') == std::string_view::npos) {
    std::string crlf;
    for (char c : bytes) crlf += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
    check(same(check_script(crlf).diagnostics, result.diagnostics), "CR LF reads as LF");
  }
  return 0;
}
