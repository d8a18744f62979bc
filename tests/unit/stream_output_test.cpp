// The redirected output's short ways, fixed rows made once and a prompt
// printed whole: what comes out must be what the plain prints give, in
// order with the text around them, also when the reader takes the bytes a
// little at a time.
#include "console/stream_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "console/fixed_rows.h"

namespace vantrel::console {
namespace {

// Everything the output sends for `print_all`, read from a pipe that holds
// little (so that writes come back short) while it is written.
template <typename Print>
std::string sent_bytes(Print print_all) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  std::string got;
  std::thread reader([&] {
    char buffer[1000];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  });
  {
    StreamOutput out(fds[1], nullptr);
    print_all(out);
    out.send(Room::kUnknown);
  }
  close(fds[1]);
  reader.join();
  close(fds[0]);
  return got;
}

TEST(StreamOutput, FixedRowsComeOutAsTheRowsPrintedOneByOne) {
  const std::vector<std::string> box = {std::string(53, '\xCD'), "   [A]sk   ", "   [Q]uit"};
  struct Case {
    const char* name;
    std::string before;  // printed without a line end first
    std::vector<std::string> rows;
    int times;
  };
  const Case cases[] = {
      {"from column 1", "", box, 1},
      {"the first row does not fit behind the text", std::string(40, 'x'), box, 1},
      {"a row with a tab, which is looked at", "ab", {"a\tb", "c"}, 1},
      {"more than a block, written in short pieces", "Input? ", box, 2000},
  };
  for (const Case& c : cases) {
    const FixedRows rows(c.rows);
    auto print = [&](StreamOutput& out, bool fixed) {
      for (int i = 0; i < c.times; ++i) {
        out.print(c.before, false, true);
        if (fixed) {
          out.print_rows(rows);
        } else {
          for (const std::string& row : c.rows) out.print(row, true, true);
        }
        out.print("y", true, true);
        if (out.should_send()) out.send(Room::kUnknown);
      }
    };
    const std::string want = sent_bytes([&](StreamOutput& out) { print(out, false); });
    const std::string got = sent_bytes([&](StreamOutput& out) { print(out, true); });
    EXPECT_EQ(got.size(), want.size()) << c.name;
    EXPECT_TRUE(got == want) << c.name;
  }
}

TEST(StreamOutput, APromptComesOutAsItsThreePrints) {
  // Where the stream stands before the prompt: "?" and " " meet the edge
  // (column 81) in some of these, and the prompt may hold a tab.
  struct Case {
    int before;  // characters printed first
    std::string prompt;
  };
  const Case cases[] = {{0, "Input"},
                        {60, "Parameter 1"},
                        {67, "Parameter 1"},
                        {68, "Parameter 1"},
                        {69, "Parameter 1"},
                        {78, ""},
                        {79, ""},
                        {80, ""},
                        {85, "CORRECT"},
                        {3, "a\tb"},
                        {66, "a\tb"},
                        {0, std::string(90, 'p')}};
  for (const Case& c : cases) {
    auto print = [&](StreamOutput& out, bool whole) {
      out.print(std::string(static_cast<std::size_t>(c.before), 'x'), false, false);
      if (whole) {
        out.print_prompt(c.prompt);
      } else {
        out.print(c.prompt, false, false);
        out.print("?", false, true);
        out.print(" ", false, true);
      }
      // What follows shows the column the prompt left.
      out.print(std::string(12, 'y'), true, true);
    };
    const std::string want = sent_bytes([&](StreamOutput& out) { print(out, false); });
    const std::string got = sent_bytes([&](StreamOutput& out) { print(out, true); });
    EXPECT_EQ(got, want) << c.before << " then \"" << c.prompt << "\"";
  }
}

}  // namespace
}  // namespace vantrel::console
