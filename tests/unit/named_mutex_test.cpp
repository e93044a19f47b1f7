// The named mutex's lock file: where it lives, that a second holder is
// refused, and that a directory or a file someone else could have put in
// its way is never written to.

#include "runtime/sync/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "unit/file_tree.h"

namespace {

namespace fs = std::filesystem;
using file_tree::giveTo;
using file_tree::otherUser;
using file_tree::picture;
using file_tree::put;
using file_tree::setMode;

// The lock file's name under whichever directory the mutex picks; the constructor also puts a file
// by this name in home, so a lock led there through a link would land on something worth keeping.
constexpr const char* kName = "MyApplicationLimiterMutex";
constexpr const char* kPrecious = "my precious notes";
constexpr mode_t kPrivate = 0700;
constexpr mode_t kSharedTemporary = 01777;  // as /tmp
// The exact permissions the usual cases expect the lock file to end with.
constexpr mode_t kLockFileMode = 0600;

// A temporary directory shared by all users (TMPDIR), a runtime directory
// (XDG_RUNTIME_DIR) and the user's home holding a file worth keeping. The
// environment points at them while the object lives.
struct Places {
  // Members are built in declaration order, so the sandbox exists before the paths under it, and
  // tmp and run exist before the environment entries that take their c_str().
  file_tree::Sandbox sandbox;
  fs::path tmp = sandbox.root() / "tmp";
  fs::path run = sandbox.root() / "run";
  fs::path home = sandbox.root() / "home";
  fs::path precious = home / "precious.txt";
  // The per-user lock directory under TMPDIR, named by effective uid: for uid 1000 it is
  // tmp/lumo-1000.
  fs::path lockDir = tmp / ("lumo-" + std::to_string(::geteuid()));
  file_tree::ScopedEnvironment temporary{"TMPDIR", tmp.c_str()};
  file_tree::ScopedEnvironment runtime{"XDG_RUNTIME_DIR", run.c_str()};

  // Modes are set after creation so the umask cannot change them; each case starts from these
  // exact modes.
  Places() {
    for (const auto& dir : {tmp, run, home}) fs::create_directory(dir);
    setMode(tmp, kSharedTemporary);
    setMode(run, kPrivate);
    setMode(home, kPrivate);
    put(precious, kPrecious);
    // Gives a link in place of the lock directory a real target: a write through it would change
    // this file, and the picture comparisons would catch it.
    put(home / kName, kPrecious);  // where a link to the home leads the lock
  }
  // With XDG_RUNTIME_DIR unset, the mutex is left with the lock directory under TMPDIR.
  void noRuntimeDir() { ::unsetenv("XDG_RUNTIME_DIR"); }
  // A link in dir, in the lock file's place, to the precious file; made by
  // the other user when there is one.
  void linkToPrecious(const fs::path& dir) {
    fs::create_symlink(precious, dir / kName);
    // Without a second account the link stays the test user's own, and the cases using it still
    // expect a refusal.
    if (const auto other = otherUser()) giveTo(dir / kName, *other);
  }
  // The lock directory, made as someone would have made it before lumo.
  void makeLockDir(mode_t mode) {
    // The mode is set after creation, as in the constructor, so the umask cannot filter it.
    fs::create_directory(lockDir);
    setMode(lockDir, mode);
  }
};

// Reads the whole file as bytes; a file that cannot be read gives an empty string.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// One refusal case: its set-up, whether it needs a second account, and the errno that create must
// report.
struct Refusal {
  const char* name;
  bool needsOtherUser;
  std::function<void(Places&)> arrange;
  int error;
};

// Lets the test report show the case name rather than the raw bytes of a struct holding a
// std::function.
void PrintTo(const Refusal& c, std::ostream* out) {
  *out << c.name;
}

class NamedMutexRefuses : public testing::TestWithParam<Refusal> {};

// Someone else's directory or file in the lock's way: creation fails with
// the reason, and nothing anywhere is created, written or followed.
TEST_P(NamedMutexRefuses, WhatOthersCouldHavePutInTheWay) {
  const Refusal& c = GetParam();
  if (c.needsOtherUser && !otherUser()) GTEST_SKIP() << "needs root to play another user";
  Places places;
  // Runs before arrange, so every obstacle below sits in the one place left for the lock.
  places.noRuntimeDir();
  c.arrange(places);
  // Taken after arranging and before create, so any file made, changed or followed by create shows
  // up as a difference.
  const auto before = picture(places.sandbox.root());
  // Starts at 0, so a matching errno can only come from create.
  std::int32_t error = 0;
  auto mutex = rt::NamedMutex::create(kName, error);
  EXPECT_EQ(mutex, nullptr);
  EXPECT_EQ(error, c.error) << std::strerror(error);
  EXPECT_EQ(picture(places.sandbox.root()), before);
  EXPECT_EQ(contents(places.precious), kPrecious);
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedMutexRefuses,
                         testing::Values(Refusal{"ForeignDirectory", true,
                                                 [](Places& p) {
                                                   // The directory is private, but its owner is someone
                                                   // else, so the lock is still refused with EACCES.
                                                   p.makeLockDir(kPrivate);
                                                   p.linkToPrecious(p.lockDir);
                                                   giveTo(p.lockDir, *otherUser());
                                                 },
                                                 EACCES},
                                         Refusal{"ForeignWorldWritableDirectory", true,
                                                 [](Places& p) {
                                                   p.makeLockDir(0777);
                                                   p.linkToPrecious(p.lockDir);
                                                   giveTo(p.lockDir, *otherUser());
                                                 },
                                                 EACCES},
                                         Refusal{"OwnDirectoryOthersCanWrite", false,
                                                 [](Places& p) {
                                                   // The directory is the user's own, but since anyone
                                                   // could have put the link there, it is refused.
                                                   p.makeLockDir(0777);
                                                   p.linkToPrecious(p.lockDir);
                                                 },
                                                 EACCES},
                                         Refusal{"OwnDirectoryOthersCanRead", false,
                                                 [](Places& p) { p.makeLockDir(0750); }, EACCES},
                                         Refusal{"LinkInPlaceOfDirectory", false,
                                                 [](Places& p) {
                                                   // The lock directory's path is itself a link to
                                                   // home, where home/kName waits; create reports ELOOP
                                                   // and leaves it unchanged.
                                                   fs::create_directory_symlink(p.home, p.lockDir);
                                                   if (const auto other = otherUser())
                                                     giveTo(p.lockDir, *other);
                                                 },
                                                 ELOOP},
                                         Refusal{"LinkInPlaceOfLockFile", false,
                                                 [](Places& p) {
                                                   // A trusted directory, but a link stands where the
                                                   // lock file goes; ELOOP, and precious keeps its
                                                   // contents.
                                                   p.makeLockDir(kPrivate);
                                                   p.linkToPrecious(p.lockDir);
                                                 },
                                                 ELOOP},
                                         Refusal{"LockFileOfSomeoneElse", true,
                                                 [](Places& p) {
                                                   p.makeLockDir(kPrivate);
                                                   // A readable and writable file of another user is
                                                   // still not taken as the lock file.
                                                   put(p.lockDir / kName, kPrecious);
                                                   setMode(p.lockDir / kName, 0666);
                                                   giveTo(p.lockDir / kName, *otherUser());
                                                 },
                                                 EACCES},
                                         Refusal{"DirectoryInPlaceOfLockFile", false,
                                                 [](Places& p) {
                                                   p.makeLockDir(kPrivate);
                                                   // A directory where the lock file goes gives EISDIR.
                                                   fs::create_directory(p.lockDir / kName);
                                                 },
                                                 EISDIR},
                                         Refusal{"TemporaryDirectoryOthersCanRenameIn", false,
                                                 [](Places& p) { setMode(p.tmp, 0777); }, EACCES}),
                         [](const auto& info) { return std::string(info.param.name); });

// A case where the runtime directory cannot be trusted; its set-up runs after a link to precious
// is put in run.
struct PassedOver {
  const char* name;
  bool needsOtherUser;
  std::function<void(Places&)> arrange;
};

void PrintTo(const PassedOver& c, std::ostream* out) {
  *out << c.name;
}

class NamedMutexPassesOver : public testing::TestWithParam<PassedOver> {};

// A runtime directory that is not the user's alone is not used: the lock
// goes to the user's own directory under the temporary directory, and the
// runtime directory and everything it leads to stay as they were.
TEST_P(NamedMutexPassesOver, RuntimeDirectoryOthersCanReach) {
  const PassedOver& c = GetParam();
  if (c.needsOtherUser && !otherUser()) GTEST_SKIP() << "needs root to play another user";
  Places places;
  // Had the mutex used run anyway, opening the lock file would follow this link into precious.
  places.linkToPrecious(places.run);
  c.arrange(places);
  const auto runBefore = picture(places.run);
  const auto homeBefore = picture(places.home);
  // Starts at -1, so the check for 0 shows that create cleared it.
  std::int32_t error = -1;
  auto mutex = rt::NamedMutex::create(kName, error);
  ASSERT_NE(mutex, nullptr) << std::strerror(error);
  EXPECT_EQ(error, 0);
  // A zero timeout: the first try must succeed, since nothing else holds the lock.
  EXPECT_EQ(mutex->tryWait(0), rt::NamedMutex::kAcquired);
  // The holder writes its pid in decimal, so pid 4321 gives "4321".
  EXPECT_EQ(contents(places.lockDir / kName), std::to_string(::getpid()));
  EXPECT_EQ(picture(places.run), runBefore);
  EXPECT_EQ(picture(places.home), homeBefore);
  mutex->release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedMutexPassesOver,
    testing::Values(PassedOver{"OpenToGroup", false, [](Places& p) { setMode(p.run, 0750); }},
                    PassedOver{"OpenToOthers", false, [](Places& p) { setMode(p.run, 0705); }},
                    PassedOver{"OfSomeoneElse", true,
                               [](Places& p) { giveTo(p.run, *otherUser()); }},
                    PassedOver{"ALinkInASharedDirectory", false,
                               [](Places& p) {
                                 // The runtime directory is reached through a link in the shared
                                 // temporary directory, which anyone could replace, so it is
                                 // passed over too.
                                 const fs::path link = p.tmp / "run";
                                 fs::create_directory_symlink(p.run, link);
                                 ::setenv("XDG_RUNTIME_DIR", link.c_str(), 1);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

struct Usual {
  const char* name;
  // The returned path is checked after both holders have released.
  std::function<fs::path(Places&)> arrange;  // gives where the lock file must be
};

void PrintTo(const Usual& c, std::ostream* out) {
  *out << c.name;
}

class NamedMutexUsual : public testing::TestWithParam<Usual> {};

// The usual set-ups: the lock file is made where it belongs, one holder at
// a time has the mutex, and a release lets the next one take it.
TEST_P(NamedMutexUsual, OneHolderAtATime) {
  Places places;
  const fs::path lockFile = GetParam().arrange(places);
  std::int32_t error = -1;
  auto first = rt::NamedMutex::create(kName, error);
  ASSERT_NE(first, nullptr) << std::strerror(error);
  EXPECT_EQ(error, 0);
  // A second mutex of the same name in the same process competes with the first as another process
  // would.
  auto second = rt::NamedMutex::create(kName, error);
  ASSERT_NE(second, nullptr) << std::strerror(error);

  EXPECT_EQ(first->tryWait(0), rt::NamedMutex::kAcquired);
  EXPECT_EQ(contents(lockFile), std::to_string(::getpid()));
  // The first holder still has it, so a zero timeout gives kTimeout at once.
  EXPECT_EQ(second->tryWait(0), rt::NamedMutex::kTimeout);
  first->release();
  // Release empties the lock file but keeps it, so the lstat below still finds it.
  EXPECT_EQ(contents(lockFile), "");
  EXPECT_EQ(second->tryWait(0), rt::NamedMutex::kAcquired);
  second->release();

  struct stat info {};
  ASSERT_EQ(::lstat(lockFile.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // Masking with 07777 drops the file type bits and keeps the permission, setuid, setgid and
  // sticky bits, so 0600 must match exactly.
  EXPECT_EQ(info.st_mode & 07777, kLockFileMode);
  ASSERT_EQ(::lstat(lockFile.parent_path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Only the group and other bits are checked here; the owner's may be anything.
  EXPECT_EQ(info.st_mode & 077, 0u) << "the lock's directory is closed to others";
  EXPECT_EQ(contents(places.precious), kPrecious);
}

INSTANTIATE_TEST_SUITE_P(Cases, NamedMutexUsual,
                         testing::Values(Usual{"RuntimeDirectory",
                                               [](Places& p) { return p.run / kName; }},
                                         Usual{"NoRuntimeDirectory",
                                               [](Places& p) {
                                                 p.noRuntimeDir();
                                                 return p.lockDir / kName;
                                               }},
                                         Usual{"RuntimeDirectoryMissing",
                                               [](Places& p) {
                                                 // run is still empty here, so this removes it, and
                                                 // the mutex falls back to the lock directory.
                                                 fs::remove(p.run);
                                                 return p.lockDir / kName;
                                               }},
                                         Usual{"OwnDirectoryFromAnEarlierRun",
                                               [](Places& p) {
                                                 p.noRuntimeDir();
                                                 // A private directory and an empty 0600 lock file
                                                 // from before are reused, not refused.
                                                 p.makeLockDir(kPrivate);
                                                 put(p.lockDir / kName, "");
                                                 setMode(p.lockDir / kName, kLockFileMode);
                                                 return p.lockDir / kName;
                                               }},
                                         Usual{"PrivateTemporaryDirectory",
                                               [](Places& p) {
                                                 p.noRuntimeDir();
                                                 // A temporary directory closed to others is used as
                                                 // well as a sticky shared one.
                                                 setMode(p.tmp, kPrivate);
                                                 return p.lockDir / kName;
                                               }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
