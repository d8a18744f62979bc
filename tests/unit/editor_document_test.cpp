/*
 * Checks that Document splits a script's bytes into lines and puts them back unchanged, and that
 * edits touch only the bytes they must. Fixed corner cases and random bytes go through a round
 * trip and a comparison with questionnaire::Reader. Tables and traced sequences then cover
 * replace, insert, erase and move, along with undo and redo. The last test mixes all six
 * operations at random and keeps its own two stacks of whole contents to compare with.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "questionnaire/reader.h"
#include "script/document.h"

namespace vantrel::script {
namespace {

// Bytes with every kind of line end, the mark, and bytes around them.
std::string random_bytes(std::mt19937& random) {
  // The zero byte needs the count constructor, because a string made from a literal would stop at
  // it and be empty.
  static const std::string kPieces[] = {"a",  "Ask 30 1", " ",    "\r",
                                        "\n", "\r\n",     "\x1a", std::string(1, '\0')};
  std::string bytes;
  // Joins 0 to 11 pieces. A "\r" followed by a "\n" also forms a CR LF, so line ends arise across
  // pieces too.
  for (int n = static_cast<int>(random() % 12); n > 0; --n) bytes += kPieces[random() % 8];
  // Adds byte 26 at the end in about a quarter of the inputs, since chance alone would seldom put
  // it last, where it counts as the mark.
  if (random() % 4 == 0) bytes += "\x1a";
  return bytes;
}

const std::string kFixed[] = {
    "",
    "\n",
    "\r",
    "\r\n",
    "\x1a",
    "\x1a\r\n",
    "one",
    "one\r\ntwo\r\n",
    "one\ntwo\n",
    "one\ntwo",
    "one\rtwo\r",
    "one\r\r\n",
    "one\r\ntwo\r\n\x1a",
    "one\r\n\x1a\r\ntwo\r\n",
    "one\x1a",
    "o\x1ane\r\n\x1a\x1a",
    "\r\n\r\n\n",
};

TEST(Document, AnyBytesComeBackAsTheyWere) {
  // The seed is fixed and the standard defines this generator's output, so a failing input comes
  // back on every run.
  std::mt19937 random(4711);
  std::vector<std::string> inputs(std::begin(kFixed), std::end(kFixed));
  for (int i = 0; i < 5000; ++i) inputs.push_back(random_bytes(random));
  for (const std::string& bytes : inputs) {
    EXPECT_EQ(Document(bytes).bytes(), bytes) << testing::PrintToString(bytes);
  }
}

// Line n is the reader's line n, and the mark is the reader's mark.
TEST(Document, LinesAreTheReadersLines) {
  std::mt19937 random(815);
  std::vector<std::string> inputs(std::begin(kFixed), std::end(kFixed));
  for (int i = 0; i < 5000; ++i) inputs.push_back(random_bytes(random));
  for (const std::string& bytes : inputs) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    const Document document(bytes);
    questionnaire::Reader reader(bytes);
    std::size_t n = 0;
    while (const std::optional<questionnaire::ScriptLine> line = reader.next()) {
      ++n;
      // The document keeps the mark out of size(), while the reader returns it as one more line of
      // length 1. For "one\n\x1a" the reader gives two lines and size() is 1.
      if (n > document.size()) {
        // Only the mark comes after the lines.
        EXPECT_TRUE(document.has_end_mark());
        EXPECT_EQ(line->word, questionnaire::Word::kEmpty);
        EXPECT_EQ(line->length, 1u);
        continue;
      }
      // A document line is only text and an end, so it is parsed by itself here to get a length
      // and a word to compare with the reader's.
      const questionnaire::ScriptLine same = questionnaire::read_line(document.line(n).text, n);
      EXPECT_EQ(line->length, same.length) << "line " << n;
      EXPECT_EQ(line->word, same.word) << "line " << n;
    }
    EXPECT_EQ(n, document.size() + (document.has_end_mark() ? 1 : 0));
  }
}

TEST(Document, SplitsAtLineFeedsAndKeepsEachEnd) {
  const Document document("one\r\ntwo\nthree\r\n\r\nfour\x1a\rx\r");
  ASSERT_EQ(document.size(), 5u);
  EXPECT_EQ(document.line(1), (Line{"one", LineEnd::kCrLf}));
  EXPECT_EQ(document.line(2), (Line{"two", LineEnd::kLf}));
  EXPECT_EQ(document.line(3), (Line{"three", LineEnd::kCrLf}));
  EXPECT_EQ(document.line(4), (Line{"", LineEnd::kCrLf}));
  EXPECT_EQ(document.line(5), (Line{"four\x1a\rx", LineEnd::kCr}));
  EXPECT_FALSE(document.has_end_mark());

  EXPECT_EQ(Document("").size(), 0u);
  EXPECT_EQ(Document("end").line(1), (Line{"end", LineEnd::kNone}));
  const Document marked("one\n\x1a");
  EXPECT_EQ(marked.size(), 1u);
  EXPECT_TRUE(marked.has_end_mark());
  // A 26 that is not the last line is a line of its own.
  const Document inside("\x1a\r\none");
  EXPECT_EQ(inside.size(), 2u);
  EXPECT_FALSE(inside.has_end_mark());
}

// One operation on a script of mixed ends, the last line without one.
struct OperationCase {
  const char* name;
  const char* bytes;
  std::function<bool(Document&)> operation;
  // What the operation must return, and also whether there must be a step to undo afterwards.
  bool changed;
  const char* expected;
};

TEST(Document, EachOperationWritesOnlyWhatItChanges) {
  const char* const kMixed = "one\r\ntwo\nthree";
  const char* const kMarked = "one\r\ntwo\n\x1a";
  // Lines are counted from 1, and insert alone accepts size() + 1. A line that is inserted or
  // replaced is written with CR LF, whatever end the old one had, while untouched lines keep
  // theirs. A line read without an end gets CR LF only while another line follows it: moving
  // "three" from 3 to 1 writes "three\r\n", and moving it back gives the bytes as read. The second
  // number of a move is the line's place afterwards. Whether something changed is judged by the
  // bytes, so moving "a" past equal lines is no change.
  const OperationCase cases[] = {
      {"replace keeps the other lines' ends", kMixed,
       [](Document& d) { return d.replace(2, "TWO"); }, true, "one\r\nTWO\r\nthree"},
      {"replace by the same text is no change", kMixed,
       [](Document& d) { return d.replace(2, "two"); }, false, kMixed},
      {"replace the last line gives it an end", kMixed,
       [](Document& d) { return d.replace(3, "THREE"); }, true, "one\r\ntwo\nTHREE\r\n"},
      {"replace by an empty line", kMixed, [](Document& d) { return d.replace(1, ""); }, true,
       "\r\ntwo\nthree"},
      {"replace outside", kMixed, [](Document& d) { return d.replace(4, "x"); }, false, kMixed},
      {"replace by two lines", kMixed, [](Document& d) { return d.replace(1, "a\nb"); }, false,
       kMixed},
      {"insert first", kMixed, [](Document& d) { return d.insert(1, "zero"); }, true,
       "zero\r\none\r\ntwo\nthree"},
      {"append after a line with no end", kMixed, [](Document& d) { return d.insert(4, "four"); },
       true, "one\r\ntwo\nthree\r\nfour\r\n"},
      {"insert outside", kMixed, [](Document& d) { return d.insert(5, "x"); }, false, kMixed},
      {"insert at 0", kMixed, [](Document& d) { return d.insert(0, "x"); }, false, kMixed},
      {"insert into an empty script", "", [](Document& d) { return d.insert(1, "x"); }, true,
       "x\r\n"},
      {"append before the mark", kMarked, [](Document& d) { return d.insert(3, "three"); }, true,
       "one\r\ntwo\nthree\r\n\x1a"},
      {"delete", kMixed, [](Document& d) { return d.erase(2); }, true, "one\r\nthree"},
      {"delete the last: the new last keeps its end", kMixed,
       [](Document& d) { return d.erase(3); }, true, "one\r\ntwo\n"},
      {"delete outside", kMixed, [](Document& d) { return d.erase(0); }, false, kMixed},
      {"delete every line leaves the mark", "one\r\n\x1a", [](Document& d) { return d.erase(1); },
       true, "\x1a"},
      {"move the last line up: it ends where a line follows", kMixed,
       [](Document& d) { return d.move(3, 1); }, true, "three\r\none\r\ntwo\n"},
      {"move down: each keeps its end", kMixed, [](Document& d) { return d.move(1, 3); }, true,
       "two\nthree\r\none\r\n"},
      {"move to where it is", kMixed, [](Document& d) { return d.move(2, 2); }, false, kMixed},
      {"move past the same lines", "a\r\na\r\na\r\nb", [](Document& d) { return d.move(1, 3); },
       false, "a\r\na\r\na\r\nb"},
      {"move past a same text with another end", "a\r\na\nb",
       [](Document& d) { return d.move(1, 2); }, true, "a\na\r\nb"},
      {"move outside", kMixed, [](Document& d) { return d.move(1, 4); }, false, kMixed},
      {"move up and back down is the script as read", kMixed,
       [](Document& d) { return d.move(3, 1) && d.move(1, 3); }, true, kMixed},
      {"move above the mark", kMarked, [](Document& d) { return d.move(2, 1); }, true,
       "two\none\r\n\x1a"},
  };
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a new document, so can_undo tells about this one operation alone.
    Document document(c.bytes);
    EXPECT_EQ(c.operation(document), c.changed);
    EXPECT_EQ(document.bytes(), c.expected);
    EXPECT_EQ(document.can_undo(), c.changed);
  }
}

// A line read without an end, moved up, is written with CR LF: among lines
// of its text with CR LF, moving it writes the same bytes, so it is no change.
TEST(Document, AMoveAmongLinesWrittenTheSameIsNoChange) {
  Document document("a\r\nb\r\na");
  ASSERT_TRUE(document.move(3, 1));
  EXPECT_EQ(document.bytes(), "a\r\na\r\nb\r\n");
  EXPECT_FALSE(document.move(1, 2));
  EXPECT_FALSE(document.move(2, 1));
  EXPECT_EQ(document.bytes(), "a\r\na\r\nb\r\n");
  // Last again, it is written as it was read.
  EXPECT_TRUE(document.move(1, 3));
  // The line read without an end was only written with CR LF while others followed. Its missing
  // end is remembered, so the bytes return exactly.
  EXPECT_EQ(document.bytes(), "a\r\nb\r\na");
}

TEST(Document, UndoAndRedoWalkTheChangesBackAndForth) {
  Document document("one\ntwo\nthree");
  ASSERT_TRUE(document.replace(2, "TWO"));
  ASSERT_TRUE(document.move(3, 1));
  ASSERT_TRUE(document.erase(2));
  EXPECT_EQ(document.bytes(), "three\r\nTWO\r\n");

  // undo returns the line to look at next: 2, where the deleted line is back, then 3, where the
  // moved line stood before, then 2, the replaced line.
  EXPECT_EQ(document.undo(), 2u);
  EXPECT_EQ(document.bytes(), "three\r\none\nTWO\r\n");
  EXPECT_EQ(document.undo(), 3u);
  EXPECT_EQ(document.bytes(), "one\nTWO\r\nthree");
  EXPECT_EQ(document.undo(), 2u);
  EXPECT_EQ(document.bytes(), "one\ntwo\nthree");
  EXPECT_FALSE(document.can_undo());
  EXPECT_EQ(document.undo(), std::nullopt);

  EXPECT_EQ(document.redo(), 2u);
  // Redoing the move gives 1, the place the line goes to, where undoing it gave 3, the place it
  // came from.
  EXPECT_EQ(document.redo(), 1u);
  EXPECT_EQ(document.bytes(), "three\r\none\nTWO\r\n");
  // A new change ends what could be redone.
  ASSERT_TRUE(document.insert(4, "four"));
  EXPECT_FALSE(document.can_redo());
  EXPECT_EQ(document.redo(), std::nullopt);
  EXPECT_EQ(document.bytes(), "three\r\none\nTWO\r\nfour\r\n");
  // No change is no step to undo.
  EXPECT_FALSE(document.replace(4, "four"));
  EXPECT_EQ(document.undo(), 3u) << "the new last line";
  EXPECT_EQ(document.bytes(), "three\r\none\nTWO\r\n");
}

TEST(Document, UndoAfterDeletingTheOnlyLine) {
  Document document("only");
  ASSERT_TRUE(document.erase(1));
  EXPECT_EQ(document.bytes(), "");
  EXPECT_EQ(document.redo(), std::nullopt);
  EXPECT_EQ(document.undo(), 1u);
  EXPECT_EQ(document.bytes(), "only");
  // The number is 1 although no line is left, so a caller has to check size() before using it to
  // fetch a line.
  EXPECT_EQ(document.redo(), 1u);
  EXPECT_EQ(document.size(), 0u);
}

// Random operations against the bytes they leave: a change writes other
// bytes and no change the same; undo gives back the bytes before the change
// and redo those after it, however the steps interleave.
TEST(Document, RandomChangesUndoAndRedoExactly) {
  std::mt19937 random(1996);
  // Includes texts that are awkward next to line ends: byte 26, which could pass for the mark, and
  // "a\r", whose CR could merge with the end after it.
  const std::string kTexts[] = {"", "a", "Ask 30 1", "\x1a", "a\r", "b"};
  for (int round = 0; round < 300; ++round) {
    const std::string start = random_bytes(random);
    Document document(start);
    std::vector<std::string> before;  // the bytes before each change undo can take back
    std::vector<std::string> after;   // the bytes redo gives back
    for (int step = 0; step < 40; ++step) {
      const std::string was = document.bytes();
      const std::size_t lines = document.size();
      // Runs from 0 to lines + 1, so both numbers just outside the script come up, and so does the
      // place where insert appends.
      const std::size_t n = random() % (lines + 2);
      const std::size_t m = random() % (lines + 2);
      const std::string& text = kTexts[random() % std::size(kTexts)];
      SCOPED_TRACE(testing::PrintToString(start) + " step " + std::to_string(step));
      bool changed = false;
      switch (random() % 6) {
        case 0:
          changed = document.replace(n, text);
          break;
        case 1:
          changed = document.insert(n, text);
          break;
        case 2:
          changed = document.erase(n);
          break;
        case 3:
          changed = document.move(n, m);
          break;
        case 4: {
          const bool could = !before.empty();
          EXPECT_EQ(document.undo().has_value(), could);
          // With nothing to undo, break leads to the check below the switch, which then demands
          // that the bytes stayed the same.
          if (!could) break;
          EXPECT_EQ(document.bytes(), before.back());
          before.pop_back();
          // The bytes from before the undo are what a redo must bring back. The continue goes on
          // with the next step of the loop, so an undo is not recorded as a new change.
          after.push_back(was);
          continue;
        }
        case 5: {
          const bool could = !after.empty();
          EXPECT_EQ(document.redo().has_value(), could);
          if (!could) break;
          EXPECT_EQ(document.bytes(), after.back());
          after.pop_back();
          before.push_back(was);
          continue;
        }
      }
      // Works both ways: a change that is reported must alter the bytes, and a refused or empty
      // one must not.
      EXPECT_EQ(document.bytes() != was, changed);
      if (!changed) continue;
      before.push_back(was);
      // A new change ends what could be redone, so this stack is emptied in step with the
      // document's own.
      after.clear();
      EXPECT_FALSE(document.can_redo());
    }
  }
}

}  // namespace
}  // namespace vantrel::script
