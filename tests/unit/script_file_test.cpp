/*
 * Drives ScriptFile against real files, mostly in a temporary directory, and compares both the
 * results it returns and what lies on the disk at that moment. Writes to plain files are collected
 * into blocks, so several tests look at the path between calls as well as after close_all().
 * code() turns each result into a number, which also lets a forked child report through its exit
 * status. The fixture gives each test its own directory and channel, and a derived one mounts a
 * one-page tmpfs there to reach a full or write-protected disk. Devices, which are not buffered,
 * come last.
 */
#include "script/script_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tmpfs_mount.h"

namespace vantrel::script {
namespace {

namespace fs = std::filesystem;
using console::Failure;

// The id that Linux systems by custom give to the user nobody, used here as user and group id
// alike.
constexpr uid_t kNobody = 65534;

// A failure as a number for messages and exit codes; 0 for success.
int code(const FileResult& result) {
  // Success is told from failure only while no Failure has the value 0. An exit status keeps just
  // eight bits, so values compared through in_child() must also stay below 256.
  return result ? static_cast<int>(*result) : 0;
}
int code(Failure failure) {
  return static_cast<int>(failure);
}

// Reads in binary, so line ends and byte 26 come back as stored. A file that can't be opened gives
// an empty string, the same as an empty file.
std::string content_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Gives -1 where stat fails, which tells a missing file from an empty one. Bytes still waiting in
// a channel's buffer are not counted.
std::intmax_t size_on_disk(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// The default open mode cuts off what the file held. The temporary stream closes at the end of the
// statement, so the content is there for the next line of the test.
void put_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Bytes that differ from one position to the next, so that a misplaced
// block shows.
std::string pattern(std::size_t count, std::size_t offset = 0) {
  // The letters run from A to Z and start again: pattern(3, 25) gives ZAB. A block of 512 is 19
  // rounds and 18 letters, so the second block starts with S and can't pass for the first.
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text.push_back(static_cast<char>('A' + (i + offset) % 26));
  return text;
}

// Runs `body` in a forked child and returns its exit code (-1 if it died).
template <typename Body>
int in_child(Body body) {
  const pid_t pid = ::fork();
  // _exit skips the exit handlers and the flushing of buffers copied from the parent, which would
  // otherwise print its output twice. A failed expectation inside `body` would not reach the
  // parent, so the exit code has to carry the result.
  if (pid == 0) ::_exit(body());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using vantrel::testing::TmpfsMount;

// Moves the whole process into `dir` for one scope and back again, also when a failed ASSERT
// leaves the test early. The old path is saved before the move. The guard ends with the test body,
// so the process has left the directory before TearDown removes it.
class CwdGuard {
 public:
  explicit CwdGuard(const std::string& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~CwdGuard() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

// Base of the tests here: gtest builds a new object for each test, so an open channel or a
// leftover file can't pass from one to the next.
class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vtXXXXXX";  // eight characters: a valid directory part
    // mkdtemp writes the chosen name over the X's, so `dir` must be a writable array. It makes the
    // directory with mode 0700, which shuts out other users until a test opens it up.
    ASSERT_NE(::mkdtemp(dir), nullptr) << std::strerror(errno);
    dir_ = dir;
  }
  void TearDown() override {
    // With an error code given, remove_all reports a file system error there instead of throwing
    // out of the teardown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string at(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
  ScriptFile file_;
};

// --- Blocks and the empty-first mark ----------------------------------------

TEST_F(ScriptFileTest, SixHundredBytesReachTheDiskAsOneBlockThenTheRestAtClose) {
  const std::string path = at("BLOCKS.Q-A");
  const std::string text = pattern(600);
  ASSERT_EQ(code(file_.create(path)), 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    ASSERT_EQ(code(file_.write(text.substr(i, 1))), 0) << "byte " << i + 1;
    // A full buffer goes out only when a further byte arrives. With blocks of 512, the size is
    // still 0 after byte 512, becomes 512 at byte 513 and stays there to byte 600, with 88 bytes
    // waiting for the close.
    const std::intmax_t expected = i + 1 <= ScriptFile::kBlockSize ? 0 : ScriptFile::kBlockSize;
    ASSERT_EQ(size_on_disk(path), expected) << "after byte " << i + 1;
  }
  EXPECT_EQ(content_of(path), text.substr(0, ScriptFile::kBlockSize));
  ASSERT_EQ(code(file_.close_all()), 0);
  EXPECT_EQ(content_of(path), text);
  EXPECT_FALSE(file_.is_open());
}

TEST_F(ScriptFileTest, ShortScriptReachesTheDiskOnlyAtCloseWithNothingAdded) {
  const std::string path = at("HEADER.Q-A");
  ASSERT_EQ(code(file_.create(path)), 0);
  EXPECT_EQ(size_on_disk(path), 0) << "a new file exists, empty, from Create on";
  // The flag picks write_line (true) or write (false). The pieces come to 97 bytes with their line
  // ends, less than a block, so nothing may reach the disk before the close. Byte 26 in the last
  // piece must be kept, whereas a device drops it.
  const std::vector<std::pair<std::string, bool>> pieces = {
      {"ClearScreen", true},      {"ChangeColor 10 0", true},
      {"Display ", false},        {"\"", false},
      {"Credit text", false},     {"|\"", true},
      {"ChangeColor 14 1", true}, {"Display \"end\x1a of text\"", true},
  };
  for (const auto& [text, line_end] : pieces) {
    ASSERT_EQ(code(line_end ? file_.write_line(text) : file_.write(text)), 0) << text;
    ASSERT_EQ(size_on_disk(path), 0) << "reached the disk early after \"" << text << "\"";
  }
  ASSERT_EQ(code(file_.close_all()), 0);
  EXPECT_EQ(content_of(path),
            "ClearScreen\r\n"
            "ChangeColor 10 0\r\n"
            "Display \"Credit text|\"\r\n"
            "ChangeColor 14 1\r\n"
            "Display \"end\x1a of text\"\r\n");
}

TEST_F(ScriptFileTest, WriteLineAddsExactlyOneLineEnd) {
  const std::string path = at("ENDS.Q-A");
  ASSERT_EQ(code(file_.create(path)), 0);
  ASSERT_EQ(code(file_.write_line("")), 0);
  // A line end already in the text counts as content, and write_line still adds its own. write
  // adds nothing, so the last call leaves a bare line feed.
  ASSERT_EQ(code(file_.write_line("a\r\n")), 0);
  ASSERT_EQ(code(file_.write("\n")), 0);
  ASSERT_EQ(code(file_.close_all()), 0);
  EXPECT_EQ(content_of(path), "\r\na\r\n\r\n\n");
}

TEST_F(ScriptFileTest, OldContentStaysUntilTheFirstWriteOutThenNothingOfItSurvives) {
  const std::string path = at("OLD.Q-A");
  const std::string old_content(2000, 'x');
  put_file(path, old_content);
  const std::string text = pattern(600);

  ASSERT_EQ(code(file_.create(path)), 0);
  // Exactly one block fills the buffer without pushing it out, so all 2000 old bytes must still be
  // there. The 88 bytes that follow force the write-out, and the file is then 512 bytes long with
  // no old tail.
  ASSERT_EQ(code(file_.write(text.substr(0, 512))), 0);
  EXPECT_EQ(content_of(path), old_content) << "cut off before the first write-out";
  ASSERT_EQ(code(file_.write(text.substr(512))), 0);
  EXPECT_EQ(content_of(path), text.substr(0, 512)) << "the old tail must go with the first block";
  ASSERT_EQ(code(file_.close_all()), 0);
  EXPECT_EQ(content_of(path), text);
}

TEST_F(ScriptFileTest, ClosingAnOldFileWithNothingWrittenEmptiesIt) {
  const std::string path = at("OLD.Q-A");
  put_file(path, "old script\r\n");
  // create() alone does not destroy the old script. The loss comes with the first write-out or, as
  // here, with the close.
  ASSERT_EQ(code(file_.create(path)), 0);
  EXPECT_EQ(content_of(path), "old script\r\n");
  ASSERT_EQ(code(file_.close_all()), 0);
  EXPECT_EQ(size_on_disk(path), 0);
}

TEST_F(ScriptFileTest, RelativeLowerCaseNameIsMadeUnderItsUpperCaseName) {
  fs::create_directory(at("Sub"));
  CwdGuard cwd(dir_);
  // The backslash is read as a separator, and only the file's own name goes to upper case. The
  // directory is found as it is spelled, so the result is Sub/SURVEY.Q-A.
  ASSERT_EQ(code(file_.create("Sub\\survey.Q-A")), 0);
  ASSERT_EQ(code(file_.write_line("ClearScreen")), 0);
  ASSERT_EQ(code(file_.close_all()), 0);
  EXPECT_EQ(content_of(at("Sub/SURVEY.Q-A")), "ClearScreen\r\n");
  EXPECT_FALSE(fs::exists(at("Sub/survey.Q-A")));
  EXPECT_FALSE(fs::exists(at("SUB")));
}

TEST_F(ScriptFileTest, ClosedChannelRefusesWritesAndCloseDoesNothing) {
  // Closing a channel that was not opened counts as success, which lets a teardown call
  // close_all() in either state.
  EXPECT_EQ(code(file_.close_all()), 0);
  EXPECT_EQ(code(file_.write("x")), code(Failure::kIllegalFunctionCall));
  ASSERT_EQ(code(file_.create(at("A.Q-A"))), 0);
  // A channel holds one file at a time. The second create() must be refused before it touches the
  // disk, so B.Q-A may not appear.
  EXPECT_EQ(code(file_.create(at("B.Q-A"))), code(Failure::kIllegalFunctionCall));
  EXPECT_FALSE(fs::exists(at("B.Q-A")));
}

// --- Locks --------------------------------------------------------------------

TEST_F(ScriptFileTest, SecondChannelOnTheSameScriptIsRefusedUntilTheFirstCloses) {
  const std::string path = at("SHARED.Q-A");
  put_file(path, "old\r\n");
  ASSERT_EQ(code(file_.create(path)), 0);
  ScriptFile second;
  // Both channels are in one process. A classic fcntl record lock belongs to the process and would
  // not by itself stop this second open.
  EXPECT_EQ(code(second.create(path)), code(Failure::kPermissionDenied));
  EXPECT_FALSE(second.is_open());
  EXPECT_EQ(content_of(path), "old\r\n") << "the refused open must not cut the file";

  ASSERT_EQ(code(file_.write_line("first")), 0);
  ASSERT_EQ(code(file_.close_all()), 0);
  EXPECT_EQ(content_of(path), "first\r\n");

  ASSERT_EQ(code(second.create(path)), 0) << "the lock goes with the close";
  ASSERT_EQ(code(second.write_line("second")), 0);
  ASSERT_EQ(code(second.close_all()), 0);
  EXPECT_EQ(content_of(path), "second\r\n");
}

TEST_F(ScriptFileTest, AnotherProcessIsRefusedWhileTheScriptIsOpen) {
  const std::string path = at("SHARED.Q-A");
  ASSERT_EQ(code(file_.create(path)), 0);
  // The child inherits the open descriptor, but `other` opens the path anew, so the lock has to
  // hold against a separate open.
  const int child = in_child([&] {
    ScriptFile other;
    return code(other.create(path));
  });
  EXPECT_EQ(child, code(Failure::kPermissionDenied));
}

// --- Refusals from the host ----------------------------------------------------

TEST_F(ScriptFileTest, NamesThatCannotBeMade) {
  fs::create_directory(at("SURVEY.Q-A"));
  put_file(at("PLAIN"), "a file, not a directory");
  // A plain file in the place of a directory gives the same failure as a directory that is
  // missing.
  struct Case {
    const char* label;
    std::string name;
    Failure failure;
  } cases[] = {
      {"a directory of that name", at("SURVEY.Q-A"), Failure::kPathFileAccessError},
      {"a missing directory", at("missing/SURVEY.Q-A"), Failure::kPathNotFound},
      {"a file as a directory", at("PLAIN/SURVEY.Q-A"), Failure::kPathNotFound},
      {"a bad name", at("survey.txt.Q-A"), Failure::kBadFileName},
      {"a printer", "LPT1:.Q-A", Failure::kDeviceUnavailable},
  };
  // One channel goes through all the names, so each refusal must leave it closed and fit for the
  // next create().
  for (const Case& c : cases) {
    EXPECT_EQ(code(file_.create(c.name)), code(c.failure)) << c.label;
    EXPECT_FALSE(file_.is_open()) << c.label;
  }
  EXPECT_FALSE(fs::exists(at("missing")));
}

TEST_F(ScriptFileTest, ReadOnlyFileIsNeitherWrittenNorDeleted) {
  struct Case {
    const char* label;
    mode_t mode;
    bool read_only;
  } cases[] = {
      {"r--r--r--", 0444, true},  {"r--------", 0400, true},  {"---------", 0000, true},
      {"-w-------", 0200, false}, {"rw-r--r--", 0644, false},
  };
  // The write bit decides, not the read bit: mode 0200 may be replaced and deleted, 0400 may not.
  // The system alone would not refuse all of this, since root passes the mode checks and a delete
  // depends on the directory's rights. The file's own mode therefore has to be looked at.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = at("RO.Q-A");
    put_file(path, "kept\r\n");
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    if (c.read_only) {
      EXPECT_EQ(code(file_.create(path)), code(Failure::kPathFileAccessError));
      EXPECT_FALSE(file_.is_open());
      EXPECT_EQ(code(file_.remove(path)), code(Failure::kPathFileAccessError));
      EXPECT_EQ(content_of(path), "kept\r\n");
      ::chmod(path.c_str(), 0644);
    } else {
      EXPECT_EQ(code(file_.create(path)), 0);
      EXPECT_EQ(code(file_.close_all()), 0);
      EXPECT_EQ(code(file_.remove(path)), 0);
      EXPECT_FALSE(fs::exists(path));
    }
    // Where the file has already been deleted above, this returns false and raises no error.
    fs::remove(path);
  }
}

TEST_F(ScriptFileTest, DeleteRemovesOnlyTheOneNamedFile) {
  for (const char* name : {"SURVEY.Q-A", "SURVEY2.Q-A", "SURVEY.Q-A.bak", "S*.Q-A.keep"}) {
    put_file(at(name), "x");
  }
  // The star is taken as an ordinary character. No file has exactly that name, so nothing goes,
  // although SURVEY.Q-A and SURVEY2.Q-A would match it as a pattern.
  EXPECT_EQ(code(file_.remove(at("s*.Q-A"))), code(Failure::kFileNotFound))
      << "a star is no pattern";
  ASSERT_EQ(code(file_.remove(at("survey.Q-A"))), 0);
  EXPECT_FALSE(fs::exists(at("SURVEY.Q-A")));
  for (const char* name : {"SURVEY2.Q-A", "SURVEY.Q-A.bak", "S*.Q-A.keep"}) {
    EXPECT_TRUE(fs::exists(at(name))) << name;
  }
}

TEST_F(ScriptFileTest, DeletingWhatIsNotThereIsFileNotFound) {
  const std::string path = at("GONE.Q-A");
  ASSERT_EQ(code(file_.create(path)), 0);
  ASSERT_EQ(code(file_.write_line("ClearScreen")), 0);
  ASSERT_EQ(code(file_.close_all()), 0);
  ASSERT_TRUE(fs::remove(path));  // someone else removed it after the close
  EXPECT_EQ(code(file_.remove(path)), code(Failure::kFileNotFound));
  // remove() answers file not found for a missing directory, where create() answers path not
  // found. A drive followed by a backslash is also file not found, but the same drive without one
  // is device unavailable.
  EXPECT_EQ(code(file_.remove(at("missing/GONE.Q-A"))), code(Failure::kFileNotFound));
  EXPECT_EQ(code(file_.remove("D:\\GONE.Q-A")), code(Failure::kFileNotFound));
  EXPECT_EQ(code(file_.remove("D:GONE.Q-A")), code(Failure::kDeviceUnavailable));
}

TEST_F(ScriptFileTest, TooManyOpenFilesIsTooManyFiles) {
  const std::string path = at("LIMIT.Q-A");
  const int child = in_child([&] {
    // Descriptors 0 to 2 are taken, so no open can succeed under a limit of 3.
    const rlimit limit = {3, 3};
    // Lowered in the child only, because a process without privileges can't raise its hard limit
    // again and the tests after this one need descriptors. 255 marks a refused setup.
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 255;
    ScriptFile file;
    return code(file.create(path));
  });
  ASSERT_NE(child, 255) << "setrlimit refused";
  EXPECT_EQ(child, code(Failure::kTooManyFiles));
}

TEST_F(ScriptFileTest, NoRightToTheFileOrTheDirectoryIsAnAccessError) {
  // Root passes every mode check, so the refusals are met as nobody.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  fs::create_directory(at("LOCKED"));
  ASSERT_EQ(::chmod(at("LOCKED").c_str(), 0755), 0);
  put_file(at("LOCKED/THEIRS.Q-A"), "theirs\r\n");
  ASSERT_EQ(::chmod(at("LOCKED/THEIRS.Q-A").c_str(), 0644), 0);

  // An exit code set apart from the failures, so that a run without the right to change user is
  // skipped and not counted as failed.
  constexpr int kCannotDrop = 254;
  struct Case {
    const char* label;
    std::string name;
    bool remove;
  } cases[] = {
      {"make a file in a directory without the right", at("LOCKED/NEW.Q-A"), false},
      {"open another user's file for writing", at("LOCKED/THEIRS.Q-A"), false},
      {"delete from a directory without the right", at("LOCKED/THEIRS.Q-A"), true},
  };
  for (const Case& c : cases) {
    const int child = in_child([&] {
      // The order matters: groups first, then the group id, then the user id. Once the user id is
      // given up, the process has no right left to change the others. It can't go back either,
      // hence a child for each case.
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0) {
        return kCannotDrop;
      }
      ScriptFile file;
      return code(c.remove ? file.remove(c.name) : file.create(c.name));
    });
    if (child == kCannotDrop) GTEST_SKIP() << "cannot drop privileges to nobody here";
    EXPECT_EQ(child, code(Failure::kPathFileAccessError)) << c.label;
  }
  EXPECT_FALSE(fs::exists(at("LOCKED/NEW.Q-A")));
  EXPECT_EQ(content_of(at("LOCKED/THEIRS.Q-A")), "theirs\r\n");
}

// --- Real media ---------------------------------------------------------------

class TinyDiskTest : public ScriptFileTest {
 protected:
  // The mount goes over dir_, so at() names files on the small disk from here on. The base must
  // make the directory first.
  void SetUp() override {
    ScriptFileTest::SetUp();
    capacity_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));  // tmpfs rounds up to pages
    disk_ = std::make_unique<TmpfsMount>(dir_, "size=" + std::to_string(capacity_));
    if (!disk_->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk_->why_not();
  }
  void TearDown() override {
    // The order matters: an open file would keep the tmpfs busy, and the directory can't be
    // removed while something is mounted on it.
    file_.close_all();
    disk_.reset();
    ScriptFileTest::TearDown();
  }

  std::size_t capacity_ = 0;
  std::unique_ptr<TmpfsMount> disk_;
};

TEST_F(TinyDiskTest, DiskFullAtABlockWriteOutClosesTheFileWithWhatFitted) {
  const std::string path = at("FULL.Q-A");
  // With pages of 4096 bytes this is 4096 + 512 + 1 = 4609. The first 4608 fill the disk and leave
  // one full block in the buffer. Byte 4609 forces that block out, and there is no room for it.
  const std::string text = pattern(capacity_ + ScriptFile::kBlockSize + 1);
  ASSERT_EQ(code(file_.create(path)), 0);
  // Fills the disk and the buffer; the next byte finds the buffer full.
  ASSERT_EQ(code(file_.write(text.substr(0, text.size() - 1))), 0);
  EXPECT_EQ(code(file_.write(text.substr(text.size() - 1))), code(Failure::kDiskFull));
  EXPECT_FALSE(file_.is_open());
  EXPECT_EQ(code(file_.close_all()), 0) << "already closed";
  EXPECT_EQ(content_of(path), text.substr(0, capacity_));
}

TEST_F(TinyDiskTest, DiskFullAtTheCloseKeepsWhatFitted) {
  const std::string path = at("FULL.Q-A");
  const std::string text = pattern(capacity_ + 100);
  ASSERT_EQ(code(file_.create(path)), 0);
  // This succeeds although the disk is already full, because the last 100 bytes are still in the
  // buffer. The failure first shows at the close, so a caller has to check that result too.
  ASSERT_EQ(code(file_.write(text)), 0);
  EXPECT_EQ(code(file_.close_all()), code(Failure::kDiskFull));
  EXPECT_FALSE(file_.is_open());
  EXPECT_EQ(content_of(path), text.substr(0, capacity_));
}

TEST_F(TinyDiskTest, WriteProtectedMediumIsPermissionDenied) {
  const std::string old_path = at("OLD.Q-A");
  put_file(old_path, "old\r\n");
  ASSERT_TRUE(disk_->remount_read_only()) << std::strerror(errno);
  // A read-only medium is permission denied, while a read-only file or a missing right is a
  // path/file access error. Callers can tell the two apart.
  EXPECT_EQ(code(file_.create(at("NEW.Q-A"))), code(Failure::kPermissionDenied)) << "new file";
  EXPECT_EQ(code(file_.create(old_path)), code(Failure::kPermissionDenied)) << "old file";
  EXPECT_EQ(code(file_.remove(old_path)), code(Failure::kPermissionDenied)) << "delete";
  EXPECT_EQ(content_of(old_path), "old\r\n");
}

// --- Devices --------------------------------------------------------------------

TEST_F(ScriptFileTest, ScreenDeviceWritesToTheConsoleSinkAsItComes) {
  std::vector<std::string> seen;
  // The sink has to be set before create(), which refuses a screen device without one.
  file_.set_console_sink([&](std::string_view bytes) { seen.emplace_back(bytes); });
  // The test stands in the empty directory, so that a device name mistaken for a relative file
  // name would leave a file there for the check below to find.
  CwdGuard cwd(dir_);
  ASSERT_EQ(code(file_.create("scrn:.Q-A")), 0);
  ASSERT_EQ(code(file_.write("Display \x1a\"")), 0);
  EXPECT_EQ(seen, std::vector<std::string>{"Display \""}) << "unbuffered, byte 26 dropped";
  ASSERT_EQ(code(file_.write_line("x")), 0);
  ASSERT_EQ(code(file_.close_all()), 0);
  // The pieces are joined because the test does not fix whether a line and its end reach the sink
  // in one call or two.
  std::string all;
  for (const std::string& piece : seen) all += piece;
  EXPECT_EQ(all, "Display \"x\r\n");
  EXPECT_TRUE(fs::is_empty(dir_)) << "no file is made for a device";
  EXPECT_EQ(code(file_.remove("SCRN:.Q-A")), code(Failure::kBadFileName));
}

TEST_F(ScriptFileTest, ScreenDeviceWithoutASinkIsUnavailable) {
  EXPECT_EQ(code(file_.create("CONS:.Q-A")), code(Failure::kDeviceUnavailable));
  EXPECT_FALSE(file_.is_open());
}

TEST_F(ScriptFileTest, HostNodeIsWrittenUnbufferedWithoutByte26) {
  const std::string path = at("FIFO.Q-A");
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  // The reading end must be open before create(), which is refused on a FIFO without a reader.
  // O_NONBLOCK lets this open return with no writer there yet, and lets drain() give an empty
  // string instead of waiting when nothing has come.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto drain = [reader] {
    char bytes[256];
    const ssize_t n = ::read(reader, bytes, sizeof bytes);
    return n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : std::string();
  };
  ASSERT_EQ(code(file_.create(path)), 0);
  // The literal is split because a hex escape runs on through every hex digit after it, and the B
  // would be taken as part of the number.
  ASSERT_EQ(code(file_.write("A\x1a"
                             "B")),
            0);
  EXPECT_EQ(drain(), "AB");
  ASSERT_EQ(code(file_.write_line("C")), 0);
  EXPECT_EQ(drain(), "C\r\n");
  EXPECT_EQ(code(file_.close_all()), 0);
  ::close(reader);
}

TEST_F(ScriptFileTest, HostNodeWithoutAReaderIsUnavailable) {
  const std::string path = at("FIFO.Q-A");
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  // A blocking open for writing on a FIFO waits until a reader comes. With O_NONBLOCK the system
  // refuses it at once with ENXIO.
  EXPECT_EQ(code(file_.create(path)), code(Failure::kDeviceUnavailable)) << "must not hang";
}

TEST_F(ScriptFileTest, CharacterDeviceFailsAtTheWriteItself) {
  const std::string path = at("FULL.Q-A");
  // /dev/full can be opened, but each write to it fails with ENOSPC. The link gives it a valid
  // script name, so the channel has to go by what the name leads to. The failure comes after a
  // single byte, where a plain file would still be buffering.
  fs::create_symlink("/dev/full", path);
  ASSERT_EQ(code(file_.create(path)), 0) << "no cut-off and no lock on a device";
  EXPECT_EQ(code(file_.write("x")), code(Failure::kDiskFull)) << "a device is not buffered";
  EXPECT_FALSE(file_.is_open());
}

}  // namespace
}  // namespace vantrel::script
