// The redirected output sends fixed rows from where they lie: what comes
// out must be what printing the rows one by one gives, in order with the
// text around them, also when the reader takes the bytes a little at a time.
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
    out.send(-1, Room::kUnknown);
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
        if (out.should_send()) out.send(-1, Room::kUnknown);
      }
    };
    const std::string want = sent_bytes([&](StreamOutput& out) { print(out, false); });
    const std::string got = sent_bytes([&](StreamOutput& out) { print(out, true); });
    EXPECT_EQ(got.size(), want.size()) << c.name;
    EXPECT_TRUE(got == want) << c.name;
  }
}

}  // namespace
}  // namespace vantrel::console
