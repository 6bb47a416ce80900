#include "text/platform.h"
#include "text/platform_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope and restores it after.
class ScopedEnv {
 public:
  // Keeps the name as a bare pointer, so it must outlive the object; string literals do. The old
  // value is copied, because the pointer from getenv may no longer hold it once the variable is
  // changed.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      // A variable that was not set before is removed again instead of being left as an empty
      // string, which getenv would report as set.
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The process id keeps test programs running at the same time out of each other's files.
fs::path scratchFile(const char* name) {
  return fs::temp_directory_path() / (std::string("quillset-text-") + std::to_string(getpid()) + name);
}

TEST(FileSize, MeasuresFilesAndFailsOnMissingOnes) {
  const fs::path path = scratchFile("-small");
  { std::ofstream(path, std::ios::binary) << "a,b\n1,2\n"; }
  // Two lines of four bytes each. Binary mode keeps the newline at one byte, and the closed scope
  // above has flushed the stream before the size is taken.
  EXPECT_EQ(fileSize(path.string()), 8);
  fs::remove(path);
  EXPECT_EQ(fileSize(path.string()), -1);
  EXPECT_EQ(fileSize(""), -1);
}

TEST(FileSize, CountsPastFourGibibytes) {
  // Guards against a 32-bit size making a huge file look small or negative.
  const fs::path path = scratchFile("-sparse");
  { std::ofstream touch(path, std::ios::binary); }
  std::error_code error;
  // 4294967301 bytes: cut to 32 bits this would read as 5.
  const uintmax_t size = (uintmax_t{1} << 32) + 5;
  fs::resize_file(path, size, error);  // sparse: no disk space is used
  if (error) {
    // GTEST_SKIP returns from the test, so the file has to be removed before it.
    fs::remove(path);
    GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
  }
  EXPECT_EQ(fileSize(path.string()), static_cast<int64_t>(size));
  fs::remove(path);
}

TEST(HomeDirectory, PrefersUserProfileThenHome) {
  {
    ScopedEnv profile("USERPROFILE", "C:\\Users\\ann");
    ScopedEnv home("HOME", "/home/ann");
    EXPECT_EQ(homeDirectory(), "C:\\Users\\ann");
  }
  {
    ScopedEnv profile("USERPROFILE", nullptr);
    ScopedEnv home("HOME", "/home/ann");
    EXPECT_EQ(homeDirectory(), "/home/ann");
  }
  {
    ScopedEnv profile("USERPROFILE", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(homeDirectory(), "");
  }
}

TEST(ClockStamp, CountsTenthsOfASecondSince1970) {
  const int64_t before = static_cast<int64_t>(std::time(nullptr)) * 10;
  const int64_t stamp = clockStamp();
  // time() drops the fraction of a second, so ten tenths are added to the upper bound. At 100.9
  // seconds both calls give 100 and the stamp is 1009, which lies between 1000 and 1010.
  const int64_t after = static_cast<int64_t>(std::time(nullptr)) * 10 + 10;
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
}

}  // namespace

TEST(SameFile, TellsOneFileUnderAnyNameFromTwoFiles) {
  // Guards against telling files apart by their path text: a file opened
  // again through a link or another spelling opened a second time.
  const fs::path folder = scratchFile("-same");
  // Clears leftovers of an interrupted run that had the same process id; create_symlink and
  // create_hard_link throw when their target name exists.
  fs::remove_all(folder);
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "a.csv") << "1,2\n";
  std::ofstream(folder / "b.csv") << "1,2\n";
  fs::create_symlink(folder / "a.csv", folder / "link.csv");
  fs::create_hard_link(folder / "a.csv", folder / "hard.csv");
  const std::string a = (folder / "a.csv").string();
  struct Case {
    const char* name;
    std::string other;
    bool same;
  };
  // The odd spellings are joined as plain strings so that they reach sameFile exactly as written.
  // The file with equal content shows that identity counts, not bytes.
  const std::vector<Case> cases = {
      {"the same text", a, true},
      {"a symbolic link to it", (folder / "link.csv").string(), true},
      {"a hard link to it", (folder / "hard.csv").string(), true},
      {"with ./ inside", folder.string() + "/./a.csv", true},
      {"with a doubled slash", folder.string() + "//a.csv", true},
      {"through sub/..", folder.string() + "/sub/../a.csv", true},
      {"another file of the same content", (folder / "b.csv").string(), false},
      {"a file that is not there", (folder / "gone.csv").string(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(sameFile(a, c.other), c.same) << c.name;
  EXPECT_TRUE(sameFile((folder / "gone.csv").string(), folder.string() + "/sub/../gone.csv"))
      << "missing files compare by their resolved path";
  EXPECT_FALSE(sameFile((folder / "gone.csv").string(), (folder / "other.csv").string()));
  fs::remove_all(folder);
}
