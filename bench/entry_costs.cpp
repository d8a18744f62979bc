/*
 * Turns a terminal entry's strings into byte counts for the moves, inserts, deletes and repeats a
 * drawing may choose from. A string is stripped of padding, filled in by expand_parameters and cut
 * down by shortest_form, and its size is the cost; least picks the cheapest of several candidates.
 * A string the entry lacks just leaves kNoSequence, except cup: its absence, like a string that
 * cannot be filled in, makes the whole result empty.
 */
#include "bench/entry_costs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vantrel::bench {

namespace {

// The final bytes of the control sequences whose parameters are 1 when
// left out: cursor moves, inserts and deletes, scrolls, repeats.
constexpr std::string_view kDefaultOneFinals = "@ABCDEFGHLMPSTXZ`abdef";

bool is_binary_operator(char c) {
  return std::string_view("+-*/m&|^=<>AO").find(c) != std::string_view::npos;
}

int apply(char op, int a, int b) {
  switch (op) {
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    case '/':
      return b == 0 ? 0 : a / b;
    case 'm':
      return b == 0 ? 0 : a % b;
    case '&':
      return a & b;
    case '|':
      return a | b;
    case '^':
      return a ^ b;
    case '=':
      return a == b;
    case '<':
      return a < b;
    case '>':
      return a > b;
    case 'A':
      return a && b;
    case 'O':
      return a || b;
    default:
      return 0;
  }
}

// From just after a %t whose condition failed (or a %e reached after the
// branch taken): the index just after the %e (else_too) or %; that ends it.
std::size_t skip_branch(std::string_view cap, std::size_t i, bool else_too) {
  // Counts the nested %? still open, so that their %e and %; are passed over: in "%?a%;b%;c" the
  // second %; ends the branch, and the result points at c.
  int depth = 0;
  for (; i + 1 < cap.size(); ++i) {
    if (cap[i] != '%') continue;
    const char code = cap[++i];
    if (code == '?') {
      ++depth;
    } else if (code == ';') {
      if (depth == 0) return i + 1;
      --depth;
    } else if (code == 'e' && depth == 0 && else_too) {
      return i + 1;
    }
  }
  return cap.size();
}

// The length of an entry string with its parameters, in its shortest form.
std::optional<int> length(const console::Terminfo& entry, std::string_view name,
                          std::array<int, 9> params, std::string* error) {
  const std::optional<std::string> cap = entry.string(name);
  if (!cap) return std::nullopt;
  const std::optional<std::string> bytes =
      expand_parameters(console::without_padding(*cap), params);
  if (!bytes) {
    if (error) *error = "cannot fill in the entry's " + std::string(name);
    return std::nullopt;
  }
  return static_cast<int>(shortest_form(*bytes).size());
}

int least(std::initializer_list<std::optional<int>> options) {
  int best = kNoSequence;
  for (const std::optional<int>& o : options)
    if (o) best = std::min(best, *o);
  return best;
}

}  // namespace

std::optional<std::string> expand_parameters(std::string_view cap, std::array<int, 9> params) {
  std::string out;
  std::vector<int> stack;
  auto pop = [&stack] {
    if (stack.empty()) return 0;
    const int v = stack.back();
    stack.pop_back();
    return v;
  };
  bool incremented = false;
  for (std::size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] != '%') {
      out += cap[i];
      continue;
    }
    if (++i >= cap.size()) return std::nullopt;
    const char code = cap[i];
    if (code == '%') {
      out += '%';
    } else if (code == 'c') {
      out += static_cast<char>(pop());
    } else if (code == 'd') {
      out += std::to_string(pop());
    } else if (code == 'p') {
      if (++i >= cap.size() || cap[i] < '1' || cap[i] > '9') return std::nullopt;
      stack.push_back(params[static_cast<std::size_t>(cap[i] - '1')]);
    } else if (code == 'i') {
      // Changes this function's own copy of the parameters, once: a %p1 read before the %i has the
      // old value, and a second %i adds nothing.
      if (!incremented) ++params[0], ++params[1];
      incremented = true;
    } else if (code == '{') {
      const std::size_t end = cap.find('}', i);
      if (end == std::string_view::npos) return std::nullopt;
      stack.push_back(std::atoi(std::string(cap.substr(i + 1, end - i - 1)).c_str()));
      i = end;
    } else if (code == '\'') {
      if (i + 2 >= cap.size() || cap[i + 2] != '\'') return std::nullopt;
      stack.push_back(static_cast<unsigned char>(cap[i + 1]));
      i += 2;
    } else if (is_binary_operator(code)) {
      // The right operand was pushed last, so it comes off first: %p1%{2}%- with 5 gives a = 5, b
      // = 2 and pushes 3.
      const int b = pop(), a = pop();
      stack.push_back(apply(code, a, b));
    } else if (code == '!') {
      stack.push_back(!pop());
    } else if (code == '~') {
      stack.push_back(~pop());
    } else if (code == '?' || code == ';') {
    } else if (code == 't') {
      // A true condition runs on into its branch. A false one resumes after the matching %e, where
      // the next condition or the else part stands; the 1 taken off is added back by the loop.
      if (!pop()) i = skip_branch(cap, i + 1, true) - 1;
    } else if (code == 'e') {
      // Reached by running off the end of a taken branch: the remaining %e parts are skipped,
      // through to the %;.
      i = skip_branch(cap, i + 1, false) - 1;
    } else if ((code >= '0' && code <= '9') || code == ':') {
      // A printf width such as %2d or %03d.
      std::size_t end = i;
      while (end < cap.size() &&
             std::string_view("0123456789:-+# .").find(cap[end]) != std::string_view::npos)
        ++end;
      if (end >= cap.size() || cap[end] != 'd') return std::nullopt;
      // The colon keeps a flag such as - from being read as an operator, and printf does not know
      // it: %:-5d becomes %-5d.
      std::string format = "%" + std::string(cap.substr(i, end - i));
      format.erase(std::remove(format.begin(), format.end(), ':'), format.end());
      format += 'd';
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, format.c_str(), pop());
      out += buffer;
      i = end;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string shortest_form(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[0] != '\x1b' || sequence[1] != '[')
    return std::string(sequence);
  const char final = sequence.back();
  // Elsewhere a left-out parameter need not mean 1: ESC [ 1 m is bold, but ESC [ m resets.
  if (kDefaultOneFinals.find(final) == std::string_view::npos) return std::string(sequence);
  const std::string_view body = sequence.substr(2, sequence.size() - 3);
  if (body.find_first_not_of("0123456789;") != std::string_view::npos) return std::string(sequence);
  std::vector<std::string> params;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = body.find(';', start);
    std::string p(body.substr(start, end == std::string_view::npos ? end : end - start));
    if (!p.empty() && p.find_first_not_of('0') != std::string::npos && std::atoi(p.c_str()) == 1)
      p.clear();
    // An emptied parameter keeps its place so that those after it do not shift: 1;5 becomes ;5,
    // while 5;1 loses its end and becomes 5.
    params.push_back(p);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  while (!params.empty() && params.back().empty()) params.pop_back();
  std::string out = "\x1b[";
  for (std::size_t k = 0; k < params.size(); ++k) {
    if (k > 0) out += ';';
    out += params[k];
  }
  out += final;
  return out;
}

std::optional<EntryCosts> entry_costs(const console::Terminfo& entry, std::string* error) {
  EntryCosts c;
  std::string problem;
  c.rep = entry.string("rep").has_value();
  c.bce = entry.flag("bce");
  c.bold_is_bright = entry.number("colors").value_or(8) < 16;
  auto one = [&](std::string_view name, int p1 = 0, int p2 = 0) {
    return length(entry, name, {p1, p2}, &problem);
  };
  // These parameters count from 0, and %i in the entry adds the 1 back: row 5, column 10 passes 4
  // and 9, and ESC [ 5;10 H costs 7 bytes.
  for (int r = 1; r <= kFrameRows; ++r)
    for (int col = 1; col <= kFrameCols; ++col) c.cup[r][col] = least({one("cup", r - 1, col - 1)});
  c.cup[1][1] = least({c.cup[1][1], one("home")});
  for (int col = 1; col <= kFrameCols; ++col) c.hpa[col] = least({one("hpa", col - 1)});
  for (int r = 1; r <= kFrameRows; ++r) c.vpa[r] = least({one("vpa", r - 1)});
  // Zero is no move, but the arrays start out zeroed, which would read as a free one.
  c.down[0] = c.up[0] = c.right[0] = c.left[0] = kNoSequence;
  for (int n = 1; n < kFrameRows; ++n) {
    c.down[n] = n == 1 ? least({one("cud1"), one("ind"), one("cud", 1)}) : least({one("cud", n)});
    c.up[n] = n == 1 ? least({one("cuu1"), one("ri"), one("cuu", 1)}) : least({one("cuu", n)});
  }
  for (int n = 1; n < kFrameCols; ++n) {
    c.right[n] = n == 1 ? least({one("cuf1"), one("cuf", 1)}) : least({one("cuf", n)});
    c.left[n] = n == 1 ? least({one("cub1"), one("cub", 1)}) : least({one("cub", n)});
  }
  c.cr = least({one("cr")});
  c.ri = least({one("ri")});
  // MoveMetric assumes stops every 8 columns, so a tab with other spacing stays at kNoSequence.
  if (entry.number("it").value_or(0) == 8) c.ht = least({one("ht")});
  c.cbt = least({one("cbt")});
  c.rep_tail[0] = 0;
  for (std::size_t n = 1; n < c.rep_tail.size(); ++n) {
    c.rep_tail[n] = kNoSequence;
    if (!c.rep) continue;
    const std::optional<std::string> cap = entry.string("rep");
    // rep takes the glyph and the total count, hence n + 1: for n = 3 an entry that gives x ESC [
    // 3 b costs the 4 bytes after the x.
    const std::optional<std::string> bytes =
        expand_parameters(console::without_padding(*cap), {'x', static_cast<int>(n) + 1});
    // The tail can be measured only if the glyph comes first. Stopping here leaves later tails at
    // 0, but the problem just set discards the whole table.
    if (!bytes || bytes->empty() || (*bytes)[0] != 'x') {
      problem = "cannot fill in the entry's rep";
      break;
    }
    c.rep_tail[n] = static_cast<int>(shortest_form(bytes->substr(1)).size());
  }
  c.ich[0] = c.dch[0] = kNoSequence;
  for (int n = 1; n <= kFrameCols; ++n) {
    c.ich[n] = n == 1 ? least({one("ich1"), one("ich", 1)}) : least({one("ich", n)});
    c.dch[n] = n == 1 ? least({one("dch1"), one("dch", 1)}) : least({one("dch", n)});
  }
  // One far corner is enough to test, as a missing cup leaves kNoSequence everywhere but at (1,
  // 1), which home may fill. An earlier problem keeps its own message.
  if (problem.empty() && c.cup[kFrameRows][kFrameCols] >= kNoSequence)
    problem = "the entry cannot move the cursor to a place (no cup)";
  if (!problem.empty()) {
    if (error) *error = problem;
    return std::nullopt;
  }
  return c;
}

}  // namespace vantrel::bench
