// A healthy profile under a full or read-only disk: its values are read,
// nothing is set aside, refused writes wait in memory and are saved once the
// disk allows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/prefs.h"
#include "prefs_fixture.h"

namespace fs = std::filesystem;

namespace {

using sf::test::fileRows;
using sf::test::PrefsTest;

// Root gets a mount namespace of this process for bind mounts and a small
// tmpfs; they vanish with the process.
bool privateMounts() {
  static const bool ok = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

bool bindReadOnly(const fs::path& p) {
  return mount(p.c_str(), p.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, p.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// Writes zeros until the disk says it is full.
void fill(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(4096, '\0');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(errno, ENOSPC);
  ::close(fd);
}

struct Fault {
  const char* name;
  bool needsMounts;  // no way to make it without root
  // Makes the fault on a folder holding a healthy profile; false: not possible here.
  bool (*make)(const fs::path& dir);
  void (*clear)(const fs::path& dir);
};

const Fault kFaults[] = {
    {"full disk", true,
     [](const fs::path& dir) {
       fill(dir / "filler");
       return true;
     },
     [](const fs::path& dir) { fs::remove(dir / "filler"); }},
    {"read-only file", false,
     [](const fs::path& dir) {
       const fs::path file = dir / "profile.db";
       if (geteuid() != 0) return chmod(file.c_str(), 0444) == 0;
       return privateMounts() && bindReadOnly(file);
     },
     [](const fs::path& dir) {
       const fs::path file = dir / "profile.db";
       if (geteuid() != 0) chmod(file.c_str(), 0644);
       umount2(file.c_str(), MNT_DETACH);
     }},
    {"read-only folder", false,
     [](const fs::path& dir) {
       if (geteuid() != 0) return chmod(dir.c_str(), 0555) == 0;
       return privateMounts() && bindReadOnly(dir);
     },
     [](const fs::path& dir) {
       if (geteuid() != 0) chmod(dir.c_str(), 0755);
       umount2(dir.c_str(), MNT_DETACH);
     }},
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class PrefsFaultTest : public PrefsTest, public ::testing::WithParamInterface<Fault> {
 protected:
  // The profile folder, on a small tmpfs of its own for a full disk.
  void SetUp() override {
    PrefsTest::SetUp();
    fs::create_directories(dir_);
    if (!GetParam().needsMounts) return;
    if (!privateMounts()) GTEST_SKIP() << "a small tmpfs needs root";
    ASSERT_EQ(mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    GetParam().clear(dir_);
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    PrefsTest::TearDown();
  }
  bool mounted_ = false;
};

TEST_P(PrefsFaultTest, HealthyProfileIsKeptAndSavedWhenTheDiskAllows) {
  const Fault& fault = GetParam();
  {
    sf::Prefs p(log_);
    ASSERT_TRUE(p.open(dir_));
    p.setInt("cash", 7777);
    p.setInt("levelsCleared", 5);
    p.setFloat("defaultHeight", 1.5f);
  }
  const std::string original = readAll(dir_ / "profile.db");
  if (!fault.make(dir_)) GTEST_SKIP() << "cannot make a " << fault.name << " here";

  const std::size_t before = log_.errorCount();
  {
    sf::Prefs p(log_);
    EXPECT_TRUE(p.open(dir_));
    EXPECT_EQ(p.getInt("cash"), 7777);
    EXPECT_EQ(p.getInt("levelsCleared"), 5);
    EXPECT_EQ(p.getFloat("defaultHeight"), 1.5f);
    EXPECT_EQ(readAll(dir_ / "profile.db"), original);  // opening wrote nothing
    {
      auto tx = p.transaction();
      p.addInt("cash", 1000);
      p.setInt("levelsCleared", 6);
    }
    p.setInt("player2Purchased", 1);
    p.tick();
    EXPECT_EQ(p.getInt("cash"), 8777);
    EXPECT_EQ(p.pendingWrites(), 3u);
    EXPECT_EQ(errorsSince(before), 1u);
    EXPECT_TRUE(log_.contains("saved once it can be written"));
    EXPECT_TRUE(setAside().empty());

    fault.clear(dir_);
    EXPECT_TRUE(p.flush());
    EXPECT_EQ(p.pendingWrites(), 0u);
    EXPECT_TRUE(log_.contains("written again (3 changes saved)"));
  }
  EXPECT_EQ(errorsSince(before), 1u);
  EXPECT_EQ(fileRows(dir_ / "profile.db"),
            "cash=int:8777:;defaultHeight=float::1.5;levelsCleared=int:6:;player2Purchased=int:1:;");
  EXPECT_TRUE(setAside().empty());
}

// Nothing to read and nowhere to write: the game plays on in memory, and the
// profile is created once the folder can be written.
using NewProfileFaultTest = PrefsFaultTest;

TEST_P(NewProfileFaultTest, StartsInMemoryAndIsCreatedLater) {
  const Fault& fault = GetParam();
  if (!fault.make(dir_)) GTEST_SKIP() << "cannot make a " << fault.name << " here";
  sf::Prefs p(log_);
  EXPECT_FALSE(p.open(dir_));
  p.setInt("FirstTime", 1);
  p.addInt("cash", 1000);
  EXPECT_EQ(p.getInt("cash"), 1000);
  EXPECT_EQ(p.pendingWrites(), 2u);
  fault.clear(dir_);
  EXPECT_TRUE(p.flush());
  EXPECT_TRUE(p.isOpen());
  EXPECT_EQ(fileRows(dir_ / "profile.db"), "FirstTime=int:1:;cash=int:1000:;");
}

std::string faultName(const ::testing::TestParamInfo<Fault>& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsFaultTest, ::testing::ValuesIn(kFaults), faultName);
// A read-only file needs a file.
INSTANTIATE_TEST_SUITE_P(Faults, NewProfileFaultTest, ::testing::Values(kFaults[0], kFaults[2]), faultName);

}  // namespace
