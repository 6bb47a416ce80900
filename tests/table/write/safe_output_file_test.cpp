#include "table/write/safe_output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "table/file_test_helpers.h"

namespace {
bool writeThrough(const std::string& path, const std::string& bytes) {
  SafeOutputFile out;
  if (!out.open(path)) return false;
  out.append(bytes);
  return out.commit();
}

// Runs check in a child process as an ordinary user (when the tests run as
// root, as user and group 65534, which own folder then); its result, or false
// when the child did not end normally.
bool asOrdinaryUser(const ScratchFolder& folder, const std::function<bool()>& check) {
  const bool root = geteuid() == 0;
  if (root && chown(folder.path().c_str(), 65534, 65534) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool isSymlink(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}
}  // namespace

TEST(SafeOutputFile, FailuresReportFalseAndLeaveTheTargetAndFolderAsTheyWere) {
  struct Case {
    const char* name;
    std::function<std::string(ScratchFolder&)> prepare;  // gives the target path
    size_t sizeLimit;                                    // 0: none
  };
  const std::string big(64 * 1024, 'x');
  const std::vector<Case> cases = {
      {"missing folder", [](ScratchFolder& f) { return f.file("no-such-folder/out.csv"); }, 0},
      {"missing folder under /proc", [](ScratchFolder&) { return std::string("/proc/quillset-none/out.csv"); }, 0},
      {"target is a folder",
       [](ScratchFolder& f) {
         mkdir(f.file("sub").c_str(), 0755);
         return f.file("sub");
       },
       0},
      {"disk full while writing over a file",
       [](ScratchFolder& f) {
         writeWholeFile(f.file("out.csv"), "old contents\n");
         return f.file("out.csv");
       },
       4096},
      {"disk full while writing a new file", [](ScratchFolder& f) { return f.file("new.csv"); }, 4096},
      {"empty path", [](ScratchFolder&) { return std::string(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string target = c.prepare(folder);
    const std::vector<std::string> namesBefore = folder.names();
    const std::string before = readWholeFile(target);
    bool written;
    if (c.sizeLimit != 0) {
      FileSizeLimit limit(c.sizeLimit);
      written = writeThrough(target, big);
    } else {
      written = writeThrough(target, big);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(readWholeFile(target), before);
    EXPECT_EQ(folder.names(), namesBefore);
  }
}

TEST(SafeOutputFile, WriteErrorOnADeviceIsReported) {
  // Guards against a failed write into a device being reported as saved.
  EXPECT_FALSE(writeThrough("/dev/full", "some bytes\n"));
}

TEST(SafeOutputFile, ReplacesContentAndKeepsPermissionBits) {
  ScratchFolder folder;
  const std::string target = folder.file("out.csv");
  writeWholeFile(target, "a much longer old content than the new one\n");
  chmod(target.c_str(), 0640);
  ASSERT_TRUE(writeThrough(target, "new\n"));
  EXPECT_EQ(readWholeFile(target), "new\n");
  EXPECT_EQ(fileModeBits(target), 0640);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"});
}

TEST(SafeOutputFile, ReplacingSomeoneElsesFileKeepsItsOwner) {
  // Guards against an administrator's save handing the user's file to root.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  ScratchFolder folder;
  const std::string target = folder.file("theirs.csv");
  writeWholeFile(target, "old\n");
  ASSERT_EQ(chown(target.c_str(), 4321, 4321), 0);
  ASSERT_TRUE(writeThrough(target, "new\n"));
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 4321u);
}

TEST(SafeOutputFile, AFileTheUserMayNotWriteIsNotReplaced) {
  // Guards against a save replacing a read-only file: the rename over it
  // needs only the folder to be writable, where opening the file for writing
  // would have failed.
  ScratchFolder folder;
  const std::string readOnly = folder.file("read-only.csv");
  const std::string writable = folder.file("writable.csv");
  const std::string link = folder.file("link.csv");
  for (const std::string& path : {readOnly, writable}) {
    writeWholeFile(path, "old\n");
    ASSERT_EQ(chmod(path.c_str(), path == readOnly ? 0444 : 0644), 0);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
  }
  ASSERT_EQ(symlink("read-only.csv", link.c_str()), 0);
  EXPECT_TRUE(asOrdinaryUser(folder, [&] {
    return !writeThrough(readOnly, "new\n") && !writeThrough(link, "new\n") && writeThrough(writable, "new\n");
  }));
  EXPECT_EQ(readWholeFile(readOnly), "old\n");
  EXPECT_EQ(fileModeBits(readOnly), 0444);
  EXPECT_TRUE(isSymlink(link));
  EXPECT_EQ(readWholeFile(writable), "new\n");
  std::vector<std::string> names = folder.names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.csv", "read-only.csv", "writable.csv"})) << "no temporary left";
}

TEST(SafeOutputFile, NewFileGetsTheUsualModeNotThePrivateOneOfTheTemporary) {
  ScratchFolder folder;
  const mode_t mask = umask(022);
  const bool written = writeThrough(folder.file("fresh.csv"), "x\n");
  umask(mask);
  ASSERT_TRUE(written);
  EXPECT_EQ(fileModeBits(folder.file("fresh.csv")), 0644);
}

TEST(SafeOutputFile, WritesThroughSymbolicLinks) {
  ScratchFolder folder;
  writeWholeFile(folder.file("real.csv"), "old\n");
  ASSERT_EQ(symlink("real.csv", folder.file("link.csv").c_str()), 0);
  ASSERT_EQ(symlink("later.csv", folder.file("dangling.csv").c_str()), 0);

  ASSERT_TRUE(writeThrough(folder.file("link.csv"), "new\n"));
  EXPECT_TRUE(isSymlink(folder.file("link.csv")));
  EXPECT_EQ(readWholeFile(folder.file("real.csv")), "new\n");

  ASSERT_TRUE(writeThrough(folder.file("dangling.csv"), "made\n"));
  EXPECT_TRUE(isSymlink(folder.file("dangling.csv")));
  EXPECT_EQ(readWholeFile(folder.file("later.csv")), "made\n");
}

TEST(SafeOutputFile, OutputNotCommittedIsDiscarded) {
  ScratchFolder folder;
  const std::string target = folder.file("out.csv");
  writeWholeFile(target, "old\n");
  {
    SafeOutputFile out;
    ASSERT_TRUE(out.open(target));
    out.append(std::string(3 << 20, 'y'));  // more than one buffer's worth
  }
  EXPECT_EQ(readWholeFile(target), "old\n");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"});
}

TEST(SafeOutputFile, LargeAndSmallAppendsKeepTheirOrder) {
  ScratchFolder folder;
  const std::string target = folder.file("out.bin");
  std::string expected;
  SafeOutputFile out;
  ASSERT_TRUE(out.open(target));
  for (size_t size : {size_t{1}, size_t{(1 << 20) - 3}, size_t{5}, size_t{3 << 20}, size_t{7}}) {
    const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
    out.append(piece);
    expected += piece;
  }
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(readWholeFile(target), expected);
}
