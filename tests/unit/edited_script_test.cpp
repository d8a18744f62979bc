/*
 * Runs EditedScript on real files in a scratch folder and checks the bytes, names, permissions and
 * links it leaves. open and replace return a value only when they refuse or fail, so ASSERT_FALSE
 * around them means success. open takes the lock that keeps out ScriptFile and other edits,
 * replace then puts a whole new script under the name, saving the opened bytes as a backup the
 * first time, and close gives the lock back.
 */
#include "script/edited_script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/files.h"
#include "script/script_file.h"
#include "tests/support/process.h"
#include "tests/support/tmpfs_mount.h"

namespace vantrel::script {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;
using Kind = EditRefusal::Kind;

// Mixes CR LF with a bare LF and ends in byte 26, so comparing whole contents shows up a backup
// that tidied the line ends or lost the last byte.
const std::string kScript = "ClearScreen\r\nAsk 30 1\nGoto X\r\n\x1a";
const std::string kChanged = "ClearScreen\r\nAsk 20 1\r\nGoto X\r\n\x1a";

// Only the last extension is replaced, and a dot that opens the name does not start one. A script
// already called .BAK, in either case, gets a second extension, so that the backup never takes the
// script's own name, even where names ignore case.
TEST(BackupName, IsTheNameWithBakForItsExtension) {
  const struct {
    const char* script;
    const char* backup;
  } cases[] = {
      {"SURVEY.Q-A", "SURVEY.BAK"}, {"survey.q-a", "survey.BAK"}, {"NOTES", "NOTES.BAK"},
      {"X.BAK", "X.BAK.BAK"},       {"x.bak", "x.bak.BAK"},       {".hidden", ".hidden.BAK"},
      {"a.b.c", "a.b.BAK"},         {"end.", "end.BAK"},
  };
  for (const auto& c : cases) EXPECT_EQ(backup_name(c.script), c.backup) << c.script;
}

class EditedScriptTest : public ::testing::Test {
 protected:
  std::string path(std::string_view name) const { return dir.file(name); }
  // The names in the folder, so that a file left behind shows.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      found.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order, and the tests compare with a sorted
    // list.
    std::sort(found.begin(), found.end());
    return found;
  }

  // GoogleTest builds a new fixture for each test, so each test has its own ScratchDir object.
  ScratchDir dir;
};

TEST_F(EditedScriptTest, RefusesWhatItCannotEdit) {
  // Twice the limit of 1000 bytes that the loop below passes to open.
  write_file(path("BIG.Q-A"), std::string(2000, 'x'));
  write_file(path("RO.Q-A"), kScript);
  ::chmod(path("RO.Q-A").c_str(), 0444);
  fs::create_directory(path("FOLDER.Q-A"));
  // A plain open of a FIFO for reading or writing alone waits for the other end, so a missing
  // check could show here as a hang rather than a failed expectation.
  ASSERT_EQ(::mkfifo(path("FIFO.Q-A").c_str(), 0644), 0);
  // GONE.Q-A is never created, so the link exists while its target does not, and the refusal must
  // be the same ENOENT as for a missing name.
  fs::create_symlink(path("GONE.Q-A"), path("DANGLING.Q-A"));
  const struct {
    const char* name;
    Kind kind;
    // 0 marks the rows refused for what the file is, where the error number is not compared.
    int error;
  } cases[] = {
      {"MISSING.Q-A", Kind::kCannotOpen, ENOENT},
      {"DANGLING.Q-A", Kind::kCannotOpen, ENOENT},
      {"FOLDER.Q-A", Kind::kNotPlain, 0},
      {"FIFO.Q-A", Kind::kNotPlain, 0},
      {"BIG.Q-A", Kind::kTooLarge, 0},
      {"RO.Q-A", Kind::kReadOnly, EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditedScript script;
    const std::optional<EditRefusal> refused = script.open(path(c.name), 1000);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, c.kind);
    if (c.error != 0) {
      EXPECT_EQ(refused->error, c.error);
    }
  }
  EXPECT_EQ(read_file(path("RO.Q-A")), kScript);
}

TEST_F(EditedScriptTest, AChangeReplacesTheWholeScriptAndKeepsTheOldAsBackup) {
  write_file(path("SURVEY.Q-A"), kScript);
  ::chmod(path("SURVEY.Q-A").c_str(), 0640);
  EditedScript script;
  ASSERT_FALSE(script.open(path("SURVEY.Q-A"), 1 << 20));
  EXPECT_EQ(script.original(), kScript);
  EXPECT_FALSE(script.backed_up());

  ASSERT_FALSE(script.replace(kChanged));
  EXPECT_EQ(read_file(path("SURVEY.Q-A")), kChanged);
  EXPECT_EQ(read_file(path("SURVEY.BAK")), kScript);
  EXPECT_TRUE(script.backed_up());
  struct stat st {};
  ASSERT_EQ(::stat(path("SURVEY.Q-A").c_str(), &st), 0);
  // The script is now a different file under the same name, so its mode has to be carried over.
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // Later changes leave the backup as the script was when the run began.
  ASSERT_FALSE(script.replace("Quit \r\n"));
  EXPECT_EQ(read_file(path("SURVEY.Q-A")), "Quit \r\n");
  EXPECT_EQ(read_file(path("SURVEY.BAK")), kScript);
  // A working file left over from either change would show up as a third name.
  EXPECT_EQ(names(), (std::vector<std::string>{"SURVEY.BAK", "SURVEY.Q-A"}));
}

TEST_F(EditedScriptTest, AnOlderBackupIsReplacedAtTheFirstChange) {
  write_file(path("SURVEY.Q-A"), kScript);
  write_file(path("SURVEY.BAK"), "an older backup\r\n");
  EditedScript script;
  ASSERT_FALSE(script.open(path("SURVEY.Q-A"), 1 << 20));
  EXPECT_EQ(read_file(path("SURVEY.BAK")), "an older backup\r\n") << "opening changes nothing";
  ASSERT_FALSE(script.replace(kChanged));
  EXPECT_EQ(read_file(path("SURVEY.BAK")), kScript);
}

// Putting the new file over the given path itself would turn the link into a plain file and leave
// the target with the old text. The target has to be found first, and the backup goes into the
// target's folder.
TEST_F(EditedScriptTest, AScriptThroughALinkKeepsTheLinkAndItsTargetIsReplaced) {
  fs::create_directory(path("real"));
  write_file(path("real/SURVEY.Q-A"), kScript);
  fs::create_symlink("real/SURVEY.Q-A", path("SURVEY.Q-A"));
  EditedScript script;
  ASSERT_FALSE(script.open(path("SURVEY.Q-A"), 1 << 20));
  ASSERT_FALSE(script.replace(kChanged));
  EXPECT_TRUE(fs::is_symlink(path("SURVEY.Q-A")));
  EXPECT_EQ(fs::read_symlink(path("SURVEY.Q-A")), "real/SURVEY.Q-A");
  EXPECT_EQ(read_file(path("real/SURVEY.Q-A")), kChanged);
  EXPECT_EQ(read_file(path("real/SURVEY.BAK")), kScript) << "the backup is beside the target";
  EXPECT_FALSE(fs::exists(path("SURVEY.BAK")));
}

TEST_F(EditedScriptTest, AFileAKilledRunLeftBehindIsRemoved) {
  write_file(path("SURVEY.Q-A"), kScript);
  // These names are spelled out here, so they must change together with the ones EditedScript uses
  // for its working files. The script's leftover has to be gone once open returns, while the
  // backup's is looked for only after the first change.
  write_file(path(".SURVEY.Q-A.vantrel-edit"), "half a scr");
  write_file(path(".SURVEY.BAK.vantrel-edit"), "half a back");
  EditedScript script;
  ASSERT_FALSE(script.open(path("SURVEY.Q-A"), 1 << 20));
  EXPECT_FALSE(fs::exists(path(".SURVEY.Q-A.vantrel-edit")));
  ASSERT_FALSE(script.replace(kChanged));
  EXPECT_EQ(names(), (std::vector<std::string>{"SURVEY.BAK", "SURVEY.Q-A"}));
  EXPECT_EQ(read_file(path("SURVEY.BAK")), kScript);
}

TEST_F(EditedScriptTest, WhileAnEditHasTheScriptABuilderAndAnotherEditAreRefused) {
  write_file(path("SURVEY.Q-A"), kScript);
  EditedScript script;
  ASSERT_FALSE(script.open(path("SURVEY.Q-A"), 1 << 20));
  // An empty result would mean that the builder got the script. A builder sees the lock as a
  // denied permission, while another edit gets a refusal of its own kind, kLocked.
  const auto builder_refused = [&] {
    ScriptFile builder;
    const FileResult created = builder.create(path("SURVEY.Q-A"));
    return created && *created == console::Failure::kPermissionDenied;
  };
  const auto edit_refused = [&] {
    EditedScript other;
    const std::optional<EditRefusal> refused = other.open(path("SURVEY.Q-A"), 1 << 20);
    return refused && refused->kind == Kind::kLocked;
  };
  EXPECT_TRUE(builder_refused());
  EXPECT_TRUE(edit_refused());
  // The lock goes with the name from one file to the next.
  ASSERT_FALSE(script.replace(kChanged));
  // Each change puts a new file under the name, and a lock belongs to a file, not to a name. The
  // second change shows that the lock also moves on from a file that was itself a replacement.
  ASSERT_FALSE(script.replace(kScript));
  EXPECT_TRUE(builder_refused()) << "after two changes";
  EXPECT_TRUE(edit_refused()) << "after two changes";
  EXPECT_EQ(read_file(path("SURVEY.Q-A")), kScript);
  script.close();
  ScriptFile builder;
  EXPECT_FALSE(builder.create(path("SURVEY.Q-A"))) << "the lock is given back";
}

TEST_F(EditedScriptTest, WhileABuilderHasTheScriptAnEditIsRefused) {
  write_file(path("SURVEY.Q-A"), kScript);
  ScriptFile builder;
  ASSERT_FALSE(builder.create(path("SURVEY.Q-A")));
  EditedScript script;
  const std::optional<EditRefusal> refused = script.open(path("SURVEY.Q-A"), 1 << 20);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind, Kind::kLocked);
  EXPECT_EQ(read_file(path("SURVEY.Q-A")), kScript);
  EXPECT_FALSE(fs::exists(path("SURVEY.BAK")));
}

// What a builder's lock on a file opened just before a change would hold:
// a file no name leads to any more, which is why a lock is followed by a
// look at the name.
TEST_F(EditedScriptTest, AFileOpenedBeforeAChangeIsNamedNoMore) {
  write_file(path("SURVEY.Q-A"), kScript);
  // This handle stays on the file that had the name before the change, so afterwards the same path
  // and handle no longer belong together.
  const platform::OpenedFile early = platform::open_for_writing(path("SURVEY.Q-A"));
  ASSERT_NE(early.handle, platform::kNoHandle);
  EXPECT_TRUE(platform::names_open_file(path("SURVEY.Q-A"), early.handle));
  EditedScript script;
  ASSERT_FALSE(script.open(path("SURVEY.Q-A"), 1 << 20));
  ASSERT_FALSE(script.replace(kChanged));
  EXPECT_FALSE(platform::names_open_file(path("SURVEY.Q-A"), early.handle));
  platform::close_file(early.handle);
}

TEST_F(EditedScriptTest, AChangeTheDiskCannotTakeLeavesTheScriptAsItWas) {
  // Declared before the script so that it is destroyed after it, and the mount object outlives the
  // files the edit holds open.
  testing::TmpfsMount disk(dir.path(), "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.why_not();
  write_file(path("SURVEY.Q-A"), kScript);
  EditedScript script;
  ASSERT_FALSE(script.open(path("SURVEY.Q-A"), 1 << 20));
  ASSERT_FALSE(script.replace(kChanged));
  // 200 KiB cannot fit on a 64 KiB disk. The small change before it has already made the backup,
  // so the failure can only concern the script itself, and in_backup must be false.
  const std::optional<ReplaceFailure> failed = script.replace(std::string(200 * 1024, 'x'));
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->in_backup);
  EXPECT_EQ(failed->error, ENOSPC);
  EXPECT_EQ(read_file(path("SURVEY.Q-A")), kChanged);
  // What was written before the disk ran full must be removed, or it would stay as a third name
  // and keep the space the next change needs.
  EXPECT_EQ(names(), (std::vector<std::string>{"SURVEY.BAK", "SURVEY.Q-A"}));
  // The lock is still held, and the next change goes through.
  ASSERT_FALSE(script.replace(kScript));
  EXPECT_EQ(read_file(path("SURVEY.Q-A")), kScript);
}

TEST_F(EditedScriptTest, ABackupThatCannotBeWrittenStopsTheFirstChange) {
  write_file(path("SURVEY.Q-A"), kScript);
  // A rename cannot put a file over a folder, and the file inside also keeps rmdir from clearing
  // it away. Unlike permission bits, this stops root as well.
  fs::create_directory(path("SURVEY.BAK"));
  write_file(path("SURVEY.BAK/keep"), "x");
  EditedScript script;
  ASSERT_FALSE(script.open(path("SURVEY.Q-A"), 1 << 20));
  const std::optional<ReplaceFailure> failed = script.replace(kChanged);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->in_backup);
  EXPECT_EQ(read_file(path("SURVEY.Q-A")), kScript);
  EXPECT_FALSE(script.backed_up());
}

TEST_F(EditedScriptTest, AFolderThatTakesNoNewFileIsKnownAtTheOpening) {
  testing::TmpfsMount disk(dir.path(), "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.why_not();
  write_file(path("SURVEY.Q-A"), kScript);
  // Comes after the script is written, since nothing can be created once the mount is read-only.
  // The refusal has to come from open, before any change has been typed and could be lost.
  ASSERT_TRUE(disk.remount_read_only());
  EditedScript script;
  const std::optional<EditRefusal> refused = script.open(path("SURVEY.Q-A"), 1 << 20);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind, Kind::kNoFolderRoom);
  EXPECT_EQ(refused->error, EROFS);
}

}  // namespace
}  // namespace vantrel::script
