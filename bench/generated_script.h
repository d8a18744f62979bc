// The long script the benchmarks of check and edit read: the builder's
// header and colours, then blocks of twelve lines that check clean.
#pragma once

#include <cstddef>
#include <string>

namespace vantrel::bench {

inline constexpr int kManyBlocks = 8333;  // 4 + 8333 * 12 = 100,000 lines
inline constexpr int kFewBlocks = 8;      // 4 + 8 * 12 = 100 lines
inline constexpr std::size_t kBlockLines = 12;

// A block is a label, a question and its answer, an IF, a key, an answer
// written, a flag and a Goto to the next block's label (the last one's to
// the first).
inline std::string make_script(int blocks) {
  std::string s =
      "ClearScreen\r\nChangeColor 10 0\r\n"
      "Display \"Vantrel Questionnaire Generator by the Vantrel authors, 2026|\"\r\n"
      "ChangeColor 15 1\r\n";
  for (int i = 0; i < blocks; ++i) {
    const std::string n = std::to_string(i);
    const std::string next = std::to_string((i + 1) % blocks);
    s += ":Q" + n + "\r\n";
    s += "Display \"Question " + n + ": would you call again?|\"\r\n";
    s += "Ask 30 1\r\n";
    s += "IF 1=\"yes\"\r\n";
    s += "Display \"Thank you!|\"\r\n";
    s += "EndIF\r\n";
    s += "GetChoice YN 2\r\n";
    s += "OutputAnswer \"Answer " + n + ": \" 1\r\n";
    s += "ListAnswer 2\r\n";
    s += "ChangeColor 14 1\r\n";
    s += "SetFlag A1 ON\r\n";
    s += "Goto Q" + next + "\r\n";
  }
  return s;
}

}  // namespace vantrel::bench
