// The script channel and the answers file on a Windows file system: the
// share mode, read-only files, drives, device names and bytes kept as given.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/windows/win32.h"
#include "questionnaire/answers_file.h"
#include "script/script_file.h"

namespace vantrel::platform {
namespace {

using console::Failure;

// Turns a result into text so that success and each failure can be compared and printed alike: an
// empty result is "none", a failure its number. The overload below gives the expected side the
// same form.
std::string failure_name(const script::FileResult& result) {
  return result ? std::to_string(static_cast<int>(*result)) : "none";
}
std::string failure_name(Failure failure) {
  return std::to_string(static_cast<int>(failure));
}

// Writes a file with plain system calls, so that test data does not depend on the code under test.
// A short write counts as a failure.
bool write_file_for_test(const std::string& path, std::string_view bytes) {
  const HANDLE file = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD n = 0;
  const bool written =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) &&
      n == bytes.size();
  // CloseHandle stands first so that the handle is closed even when the write failed; the other
  // way round, && would skip it.
  return CloseHandle(file) && written;
}

// A fresh directory under the user's temporary folder, current while the
// test runs, removed after it.
class WindowsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    previous_ = previous;
    // The process id separates parallel runs and the counter steps past directories left by
    // earlier ones. An error other than an existing name ends the setup, so the loop cannot spin
    // on an unusable temporary folder.
    for (int i = 0;; ++i) {
      dir_ = std::wstring(temp) + L"vantrel-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(i);
      if (CreateDirectoryW(dir_.c_str(), nullptr)) break;
      ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    }
    ASSERT_TRUE(SetCurrentDirectoryW(dir_.c_str()));
  }
  void TearDown() override {
    // Windows does not remove a directory that is a process's current one, so the test steps out
    // of it first.
    SetCurrentDirectoryW(previous_.c_str());
    remove_tree(dir_);
  }

  // Empties a directory depth first and then removes it, since RemoveDirectoryW takes empty
  // directories only.
  static void remove_tree(const std::wstring& dir) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        // In a do-while loop, continue goes on to the FindNextFileW condition, so the search still
        // advances. Without this test "." would send the recursion back into the same directory.
        if (name == L"." || name == L"..") continue;
        const std::wstring path = dir + L"\\" + name;
        // DeleteFileW refuses read-only files, and one of the tests leaves such a file behind.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          remove_tree(path);
        else
          DeleteFileW(path.c_str());
      } while (FindNextFileW(search, &found));
      // The search handle has to be closed before the removal below, as an open one keeps the
      // directory in use.
      FindClose(search);
    }
    RemoveDirectoryW(dir.c_str());
  }

  std::string path(const std::string& name) const { return to_utf8(dir_) + "\\" + name; }

  // Reads up to 1 MiB. Any end other than a full read gives "<unread>", so a failed read is not
  // mistaken for an empty file.
  static std::string contents(const std::string& path) {
    const FileContents file = read_file(path, 1 << 20, true);
    return file.end == FileContents::End::kRead ? file.bytes : "<unread>";
  }

  std::wstring dir_;
  std::wstring previous_;
};

TEST_F(WindowsFiles, TheCurrentDirectoryHasItsDriveAndForwardSlashes) {
  std::string cwd;
  ASSERT_EQ(current_directory(cwd), 0);
  ASSERT_GE(cwd.size(), 3u);
  EXPECT_EQ(cwd[1], ':');
  EXPECT_EQ(cwd.find('\\'), std::string::npos) << cwd;
  const HostNaming naming = host_naming();
  EXPECT_TRUE(naming.device_names);
  // Bit 0 stands for drive A, so a current directory on C: needs bit 2.
  EXPECT_NE(naming.drives & (1u << (cwd[0] - 'A')), 0u) << "the current drive is one of the host's";
}

// The 2000 old bytes must be gone completely, not just overwritten at the front. The lone newline
// and the 0x1A byte inside the line stay as they are, and write_line() adds the CR LF at its end.
TEST_F(WindowsFiles, AScriptIsWrittenInBinaryAndReplacesWhatWasThere) {
  ASSERT_TRUE(write_file_for_test(path("OLD.Q-A"), std::string(2000, 'o')));
  script::ScriptFile script;
  ASSERT_EQ(failure_name(script.create("old.Q-A")), "none");
  // The literal is split because a hex escape takes in all hex digits that follow: "\x1ac" would
  // be read as one escape.
  ASSERT_EQ(failure_name(script.write_line(std::string("a\nb\x1a"
                                                       "c"))),
            "none");
  ASSERT_EQ(failure_name(script.close_all()), "none");
  EXPECT_EQ(contents(path("OLD.Q-A")), std::string("a\nb\x1a"
                                                   "c\r\n"));
}

TEST_F(WindowsFiles, ASecondWriterIsRefusedWithPermissionDenied) {
  script::ScriptFile first;
  ASSERT_EQ(failure_name(first.create("shared.Q-A")), "none");
  script::ScriptFile second;
  EXPECT_EQ(failure_name(second.create("shared.Q-A")), failure_name(Failure::kPermissionDenied));
  // Readers are let in while it is written.
  EXPECT_EQ(read_file(path("SHARED.Q-A"), 100, true).end, FileContents::End::kRead);
  ASSERT_EQ(failure_name(first.close_all()), "none");
  // Once the first writer has closed, the same object that was refused can create the file, so a
  // refusal leaves it usable.
  EXPECT_EQ(failure_name(second.create("shared.Q-A")), "none");
  EXPECT_EQ(failure_name(second.close_all()), "none");
}

TEST_F(WindowsFiles, AnotherProgramsWriterKeepsTheScriptOut) {
  const HANDLE other =
      CreateFileW((dir_ + L"\\BUSY.Q-A").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  script::ScriptFile script;
  EXPECT_EQ(failure_name(script.create("busy.Q-A")), failure_name(Failure::kPermissionDenied));
  CloseHandle(other);
}

TEST_F(WindowsFiles, ReadOnlyFilesAtCreateAndDelete) {
  ASSERT_TRUE(write_file_for_test(path("LOCKED.Q-A"), "kept"));
  ASSERT_TRUE(SetFileAttributesW((dir_ + L"\\LOCKED.Q-A").c_str(), FILE_ATTRIBUTE_READONLY));
  NameStatus status;
  ASSERT_EQ(name_status(path("LOCKED.Q-A"), status), 0);
  EXPECT_TRUE(status.read_only);
  script::ScriptFile script;
  EXPECT_EQ(failure_name(script.create("locked.Q-A")), failure_name(Failure::kPathFileAccessError));
  EXPECT_EQ(failure_name(script.remove("locked.Q-A")), failure_name(Failure::kPathFileAccessError));
  // The refused create must not have emptied the file on its way to failing.
  EXPECT_EQ(contents(path("LOCKED.Q-A")), "kept");
}

TEST_F(WindowsFiles, MissingDirectoriesFilesAndDrives) {
  // A letter the host has no drive for.
  const DWORD drives = GetLogicalDrives();
  char missing = 0;
  // The search runs from Z down to D, so A to C are not considered, and stops at the first letter
  // whose bit is clear.
  for (char letter = 'Z'; letter >= 'D' && missing == 0; --letter)
    if ((drives & (1u << (letter - 'A'))) == 0) missing = letter;
  ASSERT_NE(missing, 0) << "every drive letter is taken";
  // The braces make a string of two characters, the letter and a colon.
  const std::string drive{missing, ':'};
  // Names for create() are given without the extension, which the loop appends; names for remove()
  // are used as they stand. A missing drive fails differently by form: "X:x" is an unavailable
  // device, while "X:\x" is a path not found.
  struct Case {
    const char* label;
    bool create;
    std::string name;
    Failure failure;
  } cases[] = {
      {"missing directory at create", true, "nodir\\x", Failure::kPathNotFound},
      {"missing file at delete", false, "gone.Q-A", Failure::kFileNotFound},
      {"missing directory at delete", false, "nodir\\gone.Q-A", Failure::kFileNotFound},
      {"missing drive, relative", true, drive + "x", Failure::kDeviceUnavailable},
      {"missing drive, absolute", true, drive + "\\x", Failure::kPathNotFound},
      {"missing drive at delete", false, drive + "\\x.Q-A", Failure::kFileNotFound},
      {"a directory of that name", true, "sub", Failure::kPathFileAccessError},
  };
  // The "sub" case becomes "sub.Q-A" in the loop and meets this directory, so it must exist before
  // the loop runs.
  ASSERT_TRUE(CreateDirectoryW((dir_ + L"\\SUB.Q-A").c_str(), nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    script::ScriptFile script;
    const script::FileResult result =
        c.create ? script.create(c.name + ".Q-A") : script.remove(c.name);
    EXPECT_EQ(failure_name(result), failure_name(c.failure));
  }
}

TEST_F(WindowsFiles, DeviceNamesNeverBecomeFiles) {
  std::string shown;
  script::ScriptFile script;
  // The sink holds a reference to shown, which is declared before the script and so outlives it.
  script.set_console_sink([&shown](std::string_view bytes) { shown += bytes; });
  ASSERT_EQ(failure_name(script.create("con.Q-A")), "none");
  ASSERT_EQ(failure_name(script.write_line("on the screen")), "none");
  ASSERT_EQ(failure_name(script.close_all()), "none");
  EXPECT_EQ(shown, "on the screen\r\n");

  ASSERT_EQ(failure_name(script.create("nul.Q-A")), "none");
  ASSERT_EQ(failure_name(script.write_line("into nothing")), "none");
  ASSERT_EQ(failure_name(script.close_all()), "none");

  // An extension does not turn a device name into a file name: "prn.Q-A" is still the device.
  // These four are refused, while con goes to the sink and nul discards its text.
  for (const char* name : {"prn.Q-A", "aux.Q-A", "com1.Q-A", "lpt1.Q-A"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(failure_name(script.create(name)), failure_name(Failure::kDeviceUnavailable));
  }
  // Not one of them left a file behind.
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((dir_ + L"\\*.Q-A").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << to_utf8(found.cFileName);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// Both files stay open while they take turns. Each line must land at the current end of the file;
// a writer that kept its own position would overwrite the other's line.
TEST_F(WindowsFiles, AnswersFilesAreAppendedBySeveralWriters) {
  questionnaire::AnswersFile first;
  questionnaire::AnswersFile second;
  ASSERT_FALSE(first.open(path("QUIZ.ASW")));
  ASSERT_FALSE(second.open(path("QUIZ.ASW")));
  ASSERT_EQ(first.append_line("one"), 0);
  ASSERT_EQ(second.append_line("two"), 0);
  ASSERT_EQ(first.append_line("three"), 0);
  EXPECT_EQ(contents(path("QUIZ.ASW")), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(WindowsFiles, ReadingWholeFilesDirectoriesAndMissingOnes) {
  ASSERT_TRUE(CreateDirectoryW((dir_ + L"\\folder").c_str(), nullptr));
  // The last argument decides how a directory is reported: with true it is kNotRegular, with false
  // the read fails with EISDIR.
  EXPECT_EQ(read_file(path("folder"), 100, true).end, FileContents::End::kNotRegular);
  const FileContents directory = read_file(path("folder"), 100, false);
  EXPECT_EQ(directory.end, FileContents::End::kFailed);
  EXPECT_EQ(directory.error, EISDIR);
  const FileContents missing = read_file(path("missing"), 100, false);
  EXPECT_EQ(missing.end, FileContents::End::kFailed);
  EXPECT_EQ(missing.error, ENOENT);
  ASSERT_TRUE(write_file_for_test(path("big"), std::string(101, 'b')));
  // The limit is inclusive: 101 bytes are too large for a limit of 100 but are read whole with a
  // limit of 101.
  EXPECT_EQ(read_file(path("big"), 100, false).end, FileContents::End::kTooLarge);
  EXPECT_EQ(read_file(path("big"), 101, false).bytes, std::string(101, 'b'));
}

// The name goes in as UTF-8, two bytes for each accented letter, and is looked up through the
// wide-character call. Bytes taken for a code page's characters would create a file under another
// name, and the lookup would fail.
TEST_F(WindowsFiles, UnicodeNamesReachTheFileSystem) {
  script::ScriptFile script;
  ASSERT_EQ(failure_name(script.create("\xc3\xa9t\xc3\xa9.Q-A")), "none");  // été
  ASSERT_EQ(failure_name(script.close_all()), "none");
  EXPECT_NE(GetFileAttributesW((dir_ + L"\\\u00e9T\u00e9.Q-A").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace vantrel::platform
