/*
 * Saves real files through SafeOutputFile and checks what is left on disk after success, failure
 * and abandonment. A save is open, then appends, then commit; writeThrough folds these into one
 * bool, and tests that need the reason for a failure read report() from their own object. Many
 * tests also compare the folder's listing, because a leftover temporary file counts as a failure.
 * Questions of permission are put to a forked child that has given up root, since root passes
 * checks that stop an ordinary user.
 */
#include "table/write/safe_output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "support/write_failure_shim.h"
#include "table/file_test_helpers.h"

namespace {
// The append gives no result here, so an error while writing has to show up in what commit
// returns.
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
  // The folder is given away before the fork, while the process is still root. Only the folder
  // itself changes hands, not what lies in it, so tests set the owner of their files themselves.
  if (root && chown(folder.path().c_str(), 65534, 65534) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    // The group has to change first: once setuid has dropped root, setgid to another group is
    // refused. Exit code 2 reaches the caller as false, like a failed check.
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    // _exit runs no destructors and no exit handlers, so the child does not tear down its copy of
    // the scratch folder, which the parent still uses. Only the exit code comes back: a gtest
    // failure recorded in the child would be lost, which is why check returns a bool.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  // A child ended by a signal fails WIFEXITED and so gives false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct stat statusOf(const std::string& path) {
  // Zeroed first, so that a path for which stat fails gives a link count of 0 and not stray
  // memory.
  struct stat status {};
  stat(path.c_str(), &status);
  return status;
}

std::vector<std::string> sortedNames(const ScratchFolder& folder) {
  // A folder lists its entries in no fixed order, so the names are sorted before a test compares
  // them with a written list.
  std::vector<std::string> names = folder.names();
  std::sort(names.begin(), names.end());
  return names;
}

bool isSymlink(const std::string& path) {
  struct stat status {};
  // lstat looks at the link itself; stat would follow it and describe the file behind it.
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}
}  // namespace

TEST(SafeOutputFile, FailuresReportFalseAndLeaveTheTargetAndFolderAsTheyWere) {
  struct Case {
    const char* name;
    std::function<std::string(ScratchFolder&)> prepare;  // gives the target path
    size_t sizeLimit;                                    // 0: none
  };
  // 65536 bytes, sixteen times the 4096 allowed in the disk-full cases, so the content cannot fit.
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
    // Taken after prepare, so that what the case itself made counts as the state to be kept.
    const std::vector<std::string> namesBefore = folder.names();
    const std::string before = readWholeFile(target);
    bool written;
    if (c.sizeLimit != 0) {
      // The limit lives only for this one save and is gone before the checks.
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

// Linux opens /dev/full like any device but fails each write to it with ENOSPC. The few bytes may
// sit in a buffer until the end, so the error may first appear in commit.
TEST(SafeOutputFile, WriteErrorOnADeviceIsReported) {
  // Guards against a failed write into a device being reported as saved.
  EXPECT_FALSE(writeThrough("/dev/full", "some bytes\n"));
}

TEST(SafeOutputFile, ReplacesContentAndKeepsPermissionBits) {
  ScratchFolder folder;
  const std::string target = folder.file("out.csv");
  // The old content is longer on purpose: if the new bytes were laid over it without cutting the
  // file, its tail would still be there.
  writeWholeFile(target, "a much longer old content than the new one\n");
  // 0640 differs from the 0644 that a new file gets under the common umask 022, so a mode that was
  // not carried over shows.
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
  // chown takes any number, so user and group 4321 need not exist on the machine.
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
    // The modes set the two files apart: 0444 denies writing even to the owner, while 0644 allows
    // it to the owner alone.
    ASSERT_EQ(chmod(path.c_str(), path == readOnly ? 0444 : 0644), 0);
    // Files made by root would belong to root, and the child could then write neither. With the
    // child as owner, only the mode decides.
    if (geteuid() == 0) {
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
  }
  ASSERT_EQ(symlink("read-only.csv", link.c_str()), 0);
  EXPECT_TRUE(asOrdinaryUser(folder, [&] {
    // The third save has to succeed, which shows that the child can save in this folder at all and
    // that the two refusals come from the file's mode. The link is tried as well because it leads
    // to the read-only file.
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
  // The umask is pinned so that the expected mode does not depend on the environment: 0666 without
  // the bits of 022 is 0644.
  const mode_t mask = umask(022);
  const bool written = writeThrough(folder.file("fresh.csv"), "x\n");
  // Restored before the first check, because a failing ASSERT_TRUE leaves the test at once and the
  // umask belongs to the whole process.
  umask(mask);
  ASSERT_TRUE(written);
  EXPECT_EQ(fileModeBits(folder.file("fresh.csv")), 0644);
}

TEST(SafeOutputFile, WritesThroughSymbolicLinks) {
  ScratchFolder folder;
  writeWholeFile(folder.file("real.csv"), "old\n");
  // A relative link is resolved from the folder that holds it, so the bare file name is enough
  // whatever the working directory is.
  ASSERT_EQ(symlink("real.csv", folder.file("link.csv").c_str()), 0);
  // Nothing named later.csv exists yet. The save has to create it behind the link and leave the
  // link in place.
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
    // The block ends without a commit, so the destructor alone has to drop the output and remove
    // what was written so far.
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
  // The first two pieces add up to 1048574 bytes, two short of 1 MiB, and the third crosses that
  // mark. The 3 MiB piece then comes with small ones before and after it, so a large write that
  // overtook waiting small ones would change the order.
  for (size_t size : {size_t{1}, size_t{(1 << 20) - 3}, size_t{5}, size_t{3 << 20}, size_t{7}}) {
    // The letter depends on the length so far, which gives a, b, u, z and n for the five pieces.
    // All differ, so swapped pieces cannot compare equal.
    const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
    out.append(piece);
    expected += piece;
  }
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(readWholeFile(target), expected);
}

TEST(SafeOutputFile, FoldersPipesAndSocketsAreRefusedBeforeAnythingIsOpened) {
  // Guards against a save onto a named pipe blocking for ever: opening a
  // pipe for writing waits for a reader.
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"named pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
      {"socket",
       [](const std::string& path) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // Copies at most one byte less than the array holds. The struct was zeroed, so the name
         // stays terminated even when it is cut.
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
         const bool bound = bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         // bind has created the socket's file, and closing the descriptor does not remove it, so
         // the target still exists for the checks.
         close(sock);
         return bound;
       }},
      {"folder", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string target = folder.file("target");
    ASSERT_TRUE(c.make(target));
    // The same target is also reached through a link, so that a check which looks only at the link
    // itself would be noticed.
    ASSERT_EQ(symlink("target", folder.file("link.csv").c_str()), 0);
    EXPECT_EQ(outputTargetProblem(target), OutputProblem::kNotRegularFile);
    EXPECT_EQ(outputTargetProblem(folder.file("link.csv")), OutputProblem::kNotRegularFile);
    // Runs on a thread of its own, so that the test can notice an open that hangs.
    auto written = std::async(std::launch::async, [&] {
      SafeOutputFile out;
      const bool opened = out.open(target);
      return std::make_pair(opened, out.report().problem);
    });
    // Giving up on the wait is not enough: get() and the destructor of a future from std::async
    // both wait for the thread, so a blocked open has to be released first.
    if (written.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      // A reader lets the blocked open go on, so that the test can end.
      close(open(target.c_str(), O_RDONLY | O_NONBLOCK));
      ADD_FAILURE() << "the open waited for a reader";
    }
    const auto [opened, problem] = written.get();
    EXPECT_FALSE(opened);
    EXPECT_EQ(problem, OutputProblem::kNotRegularFile);
    EXPECT_EQ(sortedNames(folder), (std::vector<std::string>{"link.csv", "target"}));
  }
  // A device is no regular file either, yet it is accepted: it can be written to but must not be
  // replaced.
  EXPECT_EQ(outputTargetProblem("/dev/null"), OutputProblem::kNone);
  EXPECT_TRUE(writeThrough("/dev/null", "into a device\n"));
}

TEST(SafeOutputFile, ALoopOfLinksIsRefusedAndStaysALoop) {
  // Guards against a save replacing a loop of symbolic links by a regular file.
  ScratchFolder folder;
  // Each link names the other, so following them never reaches a file.
  ASSERT_EQ(symlink("b.csv", folder.file("a.csv").c_str()), 0);
  ASSERT_EQ(symlink("a.csv", folder.file("b.csv").c_str()), 0);
  EXPECT_EQ(outputTargetProblem(folder.file("a.csv")), OutputProblem::kLinkLoop);
  SafeOutputFile out;
  EXPECT_FALSE(out.open(folder.file("a.csv")));
  EXPECT_EQ(out.report().problem, OutputProblem::kLinkLoop);
  EXPECT_TRUE(isSymlink(folder.file("a.csv")));
  EXPECT_TRUE(isSymlink(folder.file("b.csv")));
  EXPECT_EQ(sortedNames(folder), (std::vector<std::string>{"a.csv", "b.csv"}));
}

TEST(SafeOutputFile, AFileWithTwoLinksKeepsBothNamesOnTheNewContent) {
  // Guards against a save splitting a hard-linked file in two: the rename
  // left the other name on the old content.
  ScratchFolder folder;
  const std::string first = folder.file("first.csv");
  const std::string second = folder.file("second.csv");
  writeWholeFile(first, "old content, longer than the new\n");
  ASSERT_EQ(chmod(first.c_str(), 0640), 0);
  // Both names now lead to the same inode, so content written into that inode shows under either
  // name.
  ASSERT_EQ(link(first.c_str(), second.c_str()), 0);
  ASSERT_TRUE(writeThrough(first, "new\n"));
  EXPECT_EQ(readWholeFile(first), "new\n");
  EXPECT_EQ(readWholeFile(second), "new\n");
  // A rename over the first name would give it a new inode and leave one link on each. Two links
  // and equal inode numbers show that the bytes went into the old file.
  EXPECT_EQ(statusOf(first).st_nlink, 2u);
  EXPECT_EQ(statusOf(first).st_ino, statusOf(second).st_ino);
  EXPECT_EQ(fileModeBits(first), 0640);
  EXPECT_EQ(sortedNames(folder), (std::vector<std::string>{"first.csv", "second.csv"})) << "no temporary left";
}

// A POSIX access list in the kernel's attribute form: the owner may read
// and write, user 4321 and the group may read, others nothing.
std::string accessListAttribute() {
  std::string bytes;
  const auto add32 = [&](uint32_t value) {
    // Lowest byte first: 4321 is 0x10E1 and becomes E1 10 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  };
  const auto entry = [&](uint16_t tag, uint16_t permissions, uint32_t id) {
    // The tag fills the low 16 bits and the permissions the high 16, so tag 2 with permission 4 is
    // 0x00040002. With the id that makes 8 bytes an entry, and 44 for the whole list with its
    // version.
    add32(tag | (uint32_t{permissions} << 16));
    add32(id);
  };
  add32(2);  // the format's version
  // Entries that name no particular user carry 0xFFFFFFFF as id; only the next one has a real id.
  entry(0x01, 6, 0xFFFFFFFF);
  entry(0x02, 4, 4321);
  entry(0x04, 4, 0xFFFFFFFF);
  entry(0x10, 4, 0xFFFFFFFF);
  entry(0x20, 0, 0xFFFFFFFF);
  return bytes;
}

TEST(SafeOutputFile, ExtendedAttributesAndAccessListsAreKept) {
  // Guards against a save dropping the file's extended attributes and ACLs.
  const struct {
    const char* name;
    std::string value;
  } cases[] = {{"user.test", "kept"}, {"system.posix_acl_access", accessListAttribute()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string target = folder.file("tagged.csv");
    writeWholeFile(target, "old\n");
    // 0640 agrees with the access list: 6 for the owner, 4 for the group and 0 for others.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // Not every file system takes these attributes. Such a case is reported and passed over, since
    // a save cannot keep what could not be set.
    if (setxattr(target.c_str(), c.name, c.value.data(), c.value.size(), 0) != 0) {
      std::printf("skipped: the file system of %s takes no %s: %s\n", folder.path().c_str(), c.name,
                  std::strerror(errno));
      continue;
    }
    ASSERT_TRUE(writeThrough(target, "new\n"));
    EXPECT_EQ(readWholeFile(target), "new\n");
    // Sixteen spare bytes let a value that came back too long be read and compared, where an exact
    // buffer would make getxattr fail.
    std::string value(c.value.size() + 16, '\0');
    const ssize_t length = getxattr(target.c_str(), c.name, value.data(), value.size());
    ASSERT_GE(length, 0) << std::strerror(errno);
    value.resize(static_cast<size_t>(length));
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(fileModeBits(target), 0640);
  }
}

TEST(SafeOutputFile, AnotherUsersWritableFileIsSavedInPlaceWhereARenameWouldFailOrGiveItAway) {
  // Guards against a save handing another user's file to the saving user
  // (shared folder), and against a writable file that could not be saved at
  // all because its folder takes no new file or is sticky.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  ScratchFolder folder;
  // In the shared folder a rename works but leaves the file to the saving user. In the sticky one
  // only the owner of the file or the folder, or root, may replace an entry. The read-only one
  // takes no new file. The file's own mode 0666 allows writing in all three.
  const struct {
    const char* name;
    mode_t folderMode;
  } cases[] = {{"shared", 0777}, {"sticky", 01777}, {"read-only", 0555}};
  std::vector<std::string> targets;
  for (const auto& c : cases) {
    const std::string sub = folder.file(c.name);
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    const std::string target = sub + "/theirs.csv";
    writeWholeFile(target, "old content\n");
    ASSERT_EQ(chown(target.c_str(), 4321, 4321), 0);
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    // The folder gets its mode by chmod, since mkdir would apply the umask: 0777 would become 0755
    // under 022.
    ASSERT_EQ(chmod(sub.c_str(), c.folderMode), 0);
    targets.push_back(target);
  }
  // The program's own folder, where the new content waits when the
  // target's folder takes none, lies in the saving user's home.
  const std::string home = folder.file("home");
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
  for (size_t i = 0; i < targets.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_TRUE(asOrdinaryUser(folder, [&] {
      // Set in the child only, so the test process keeps its own HOME.
      setenv("HOME", home.c_str(), 1);
      return writeThrough(targets[i], "new\n");
    }));
    EXPECT_EQ(readWholeFile(targets[i]), "new\n");
    EXPECT_EQ(statusOf(targets[i]).st_uid, 4321u);
    EXPECT_EQ(statusOf(targets[i]).st_gid, 4321u);
    EXPECT_EQ(fileModeBits(targets[i]), 0666);
    DIR* listing = opendir(folder.file(cases[i].name).c_str());
    int entries = 0;
    while (const dirent* entry = readdir(listing)) {
      entries += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
    }
    closedir(listing);
    EXPECT_EQ(entries, 1) << "no temporary left";
  }
}

TEST(SafeOutputFile, ACopyThatFailsPartWayKeepsTheNewContentAndSaysWhere) {
  // Guards against losing both contents when the copy into the old file
  // fails after it began.
  ScratchFolder folder;
  const std::string target = folder.file("linked.csv");
  writeWholeFile(target, "old content\n");
  // The second link makes the save write into the existing file instead of renaming over it, and
  // only such a copy can break off half-way.
  ASSERT_EQ(link(target.c_str(), folder.file("other.csv").c_str()), 0);
  const std::string content(100000, 'n');
  SafeOutputFile out;
  ASSERT_TRUE(out.open(target));
  out.append(content);
  // Set after open and append, so that the failure falls into the copy made by commit.
  failWritesOf(target, 1000);
  const bool committed = out.commit();
  // Reset before the checks, so that a failing one cannot leave the setting behind for later
  // tests.
  failWritesOf("", 0);
  EXPECT_FALSE(committed);
  EXPECT_EQ(out.report().problem, OutputProblem::kNewContentKept);
  const std::string kept = out.report().keptPath;
  // rfind with start 0 can match only at the very beginning, so 0 means that the path starts with
  // this prefix; the rest of the name is left open.
  EXPECT_EQ(kept.rfind(folder.path() + "/linked.csv.unsaved-", 0), 0u) << kept;
  EXPECT_EQ(readWholeFile(kept), content);
  // The two linked names and the kept file.
  EXPECT_EQ(sortedNames(folder).size(), 3u);
}

TEST(SafeOutputFile, TemporariesOfKilledSavesGoUnlessAProcessHoldsThem) {
  // Guards against temporary files that killed saves left staying for ever.
  ScratchFolder folder;
  const std::string target = folder.file("out.csv");
  writeWholeFile(target, "old\n");
  const std::string abandoned = folder.file(".out.csv.saving-AbC123");
  const std::string held = folder.file(".out.csv.saving-XyZ789");
  // Belongs to another target, so a save of out.csv has to leave it alone although nobody holds
  // it.
  const std::string otherFile = folder.file(".other.csv.saving-AbC123");
  for (const std::string& path : {abandoned, held, otherFile}) writeWholeFile(path, "partial");
  // A save still running in another process holds its temporary file locked.
  int toChild[2];
  // One pipe tells the parent that the lock is held, the other tells the child that it may go.
  int fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  const pid_t child = fork();
  if (child == 0) {
    const int file = open(held.c_str(), O_RDONLY);
    char byte = flock(file, LOCK_EX) == 0 ? 'y' : 'n';
    if (write(fromChild[1], &byte, 1) != 1) _exit(1);
    // The child blocks here and so keeps its lock until the parent's byte arrives; the lock ends
    // with the process.
    _exit(read(toChild[0], &byte, 1) == 1 ? 0 : 1);
  }
  char locked = 0;
  // Waits until the child has answered. Without this the save could run before the lock is taken
  // and would rightly remove the file.
  ASSERT_EQ(read(fromChild[0], &locked, 1), 1);
  ASSERT_EQ(locked, 'y');
  const bool written = writeThrough(target, "new\n");
  const char done = 'x';
  EXPECT_EQ(write(toChild[1], &done, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  for (int end : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(end);
  EXPECT_TRUE(written);
  EXPECT_EQ(readWholeFile(target), "new\n");
  EXPECT_EQ(sortedNames(folder),
            (std::vector<std::string>{".other.csv.saving-AbC123", ".out.csv.saving-XyZ789", "out.csv"}));
}
