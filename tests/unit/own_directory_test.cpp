// A placement written in the user's configuration folder, seen as a normal
// user sees it: a folder of the user's own is written in whatever its group
// may do; one that someone else can change is refused, with one line on
// standard error that says which folder and why, once per run.

#include "runtime/files/own_directory.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "runtime/files/whole_file.h"
#include "unit/file_tree.h"
#include "unit/scratch_config_home.h"

namespace {

namespace fs = std::filesystem;
using file_tree::giveTo;
using file_tree::otherUser;
using file_tree::picture;
using file_tree::put;
using file_tree::setMode;

// The account the writes run as when the test runs as root: no one's in
// particular, with a group of its own.
constexpr uid_t kPlayedUser = 61000;
constexpr gid_t kPlayedGroup = 61000;
constexpr uid_t kSystem = 0;
constexpr mode_t kGroupUmask = 002;  // each user a group of their own
constexpr mode_t kNewFolderMode = 0700;
constexpr const char* kFile = "lumo.INI";
constexpr const char* kOld = "[Main]\nXPos=40\nYPos=30\n";
constexpr const char* kFirst = "[Main]\nXPos=200\nYPos=30\n";
constexpr const char* kSecond = "[Main]\nXPos=200\nYPos=150\n";
constexpr int kChildFailed = 100;  // the child could not become the user

bool playsAnotherUser() {
  return ::geteuid() == kSystem;
}

uid_t theUser() {
  return playsAnotherUser() ? kPlayedUser : ::geteuid();
}

// Open to all with the sticky bit, and the system's when the test may say.
void shareLikeTheTemporaryDirectory(const fs::path& dir) {
  if (playsAnotherUser()) giveTo(dir, kSystem);
  setMode(dir, 01777);
}

// config stands for ~/.config (the user's own, 0755) and folder for
// ~/.config/lumo, the folder written in; others is a folder elsewhere. The standard error of the
// writes goes to a file outside them.
struct Places {
  file_tree::Sandbox sandbox;
  file_tree::Sandbox outside;
  fs::path config = sandbox.root() / "config";
  fs::path folder = config / "lumo";
  fs::path others = sandbox.root() / "others";
  fs::path errors = outside.root() / "stderr";

  Places() {
    setMode(sandbox.root(), 0755);  // the played user must reach what is inside
    makeDirectory(config, 0755, theUser());
  }
  static void makeDirectory(const fs::path& dir, mode_t mode, uid_t owner) {
    fs::create_directory(dir);
    giveTo(dir, owner);
    setMode(dir, mode);
  }
  void makeFolder(mode_t mode) {
    makeDirectory(folder, mode, theUser());
    put(folder / kFile, kOld);
    giveTo(folder / kFile, theUser());
  }
  // Someone else's folder holding a file of theirs.
  void makeOthersFolder(mode_t mode) {
    makeDirectory(others, mode, *otherUser());
    put(others / kFile, kOld);
    giveTo(others / kFile, *otherUser());
  }
};

std::string someoneElse() {
  return "otro usuario (uid " + std::to_string(*otherUser()) + ")";
}

std::string refused(const Places& p, const std::string& why) {
  return "lumo: no escribe en la carpeta " + p.folder.string() + ": " + why + "\n";
}

struct Written {
  bool first = false;
  bool second = false;
};

// Writes twice in a child process that runs as the user, under a umask of
// 002, with its standard error in places.errors.
std::optional<Written> writeTwiceAsTheUser(const Places& places) {
  const std::string path = (places.folder / kFile).string();
  const pid_t child = ::fork();
  if (child == 0) {
    const int errors = ::open(places.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errors < 0 || ::dup2(errors, STDERR_FILENO) < 0) ::_exit(kChildFailed);
    if (playsAnotherUser() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kPlayedGroup) != 0 || ::setuid(kPlayedUser) != 0))
      ::_exit(kChildFailed);
    ::umask(kGroupUmask);
    const bool first = rt::replaceFileInOwnDirectory(path, kFirst);
    const bool second = rt::replaceFileInOwnDirectory(path, kSecond);
    ::_exit((first ? 1 : 0) | (second ? 2 : 0));
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) == kChildFailed)
    return std::nullopt;
  return Written{(WEXITSTATUS(status) & 1) != 0, (WEXITSTATUS(status) & 2) != 0};
}

struct FolderCase {
  const char* name;
  bool needsAnotherUser;
  std::function<void(Places&)> arrange;
  // The line said on standard error, for a folder refused; nullptr when the
  // placement is written.
  std::function<std::string(const Places&)> refusal;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
  *out << c.name;
}

class OwnFolderWrite : public testing::TestWithParam<FolderCase> {};

TEST_P(OwnFolderWrite, WritesInTheUsersFolderAndSaysWhyNotOnceElsewhere) {
  const FolderCase& c = GetParam();
  if (c.needsAnotherUser && !otherUser())
    GTEST_SKIP() << "only root can hand a folder to another user";
  Places places;
  c.arrange(places);
  const auto before = picture(places.sandbox.root());
  const std::optional<Written> written = writeTwiceAsTheUser(places);
  ASSERT_TRUE(written) << "the child could not write as the user";
  const std::optional<std::string> errors = ScratchConfigHome::contents(places.errors);
  if (!c.refusal) {
    EXPECT_TRUE(written->first && written->second);
    EXPECT_EQ(ScratchConfigHome::contents(places.folder / kFile), kSecond);
    EXPECT_EQ(errors, "");
    return;
  }
  EXPECT_FALSE(written->first || written->second);
  EXPECT_EQ(picture(places.sandbox.root()), before);
  EXPECT_EQ(errors, c.refusal(places));
}

const FolderCase kFolders[] = {
    {"Private0700", false, [](Places& p) { p.makeFolder(0700); }, nullptr},
    {"Open0755", false, [](Places& p) { p.makeFolder(0755); }, nullptr},
    {"OwnGroupWritable0775", false, [](Places& p) { p.makeFolder(0775); }, nullptr},
    {"OwnGroupWritableInGroupWritableConfig", false,
     [](Places& p) {
       setMode(p.config, 0775);
       p.makeFolder(0775);
     },
     nullptr},
    {"OwnEveryoneWritable0777", false, [](Places& p) { p.makeFolder(0777); },
     [](const Places& p) {
       return refused(p, "cualquier usuario puede cambiarla (permisos 0777)");
     }},
    {"OfAnotherOwner", true,
     [](Places& p) {
       p.makeFolder(0755);
       giveTo(p.folder, *otherUser());
     },
     [](const Places& p) { return refused(p, "es de " + someoneElse()); }},
    {"LinkToAnotherUsersFolder", true,
     [](Places& p) {
       p.makeOthersFolder(0777);
       fs::create_directory_symlink(p.others, p.folder);
       giveTo(p.folder, theUser());
     },
     [](const Places& p) { return refused(p, "es de " + someoneElse()); }},
    {"LinkToOwnFolderElsewhere", false,
     [](Places& p) {
       Places::makeDirectory(p.others, 0700, theUser());
       fs::create_directory_symlink(p.others, p.folder);
       giveTo(p.folder, theUser());
     },
     nullptr},
    {"OwnFolderInStickySharedParent", false,
     [](Places& p) {
       shareLikeTheTemporaryDirectory(p.config);
       p.makeFolder(0700);
     },
     nullptr},
    {"LinkInStickySharedParent", false,
     [](Places& p) {
       shareLikeTheTemporaryDirectory(p.config);
       Places::makeDirectory(p.others, 0700, theUser());
       fs::create_directory_symlink(p.others, p.folder);
       if (otherUser()) giveTo(p.folder, *otherUser());
     },
     [](const Places& p) {
       return refused(
           p, "es un enlace en " + p.config.string() + ", donde cualquiera puede poner enlaces");
     }},
    {"ParentEveryoneCanWriteWithoutStickyBit", false,
     [](Places& p) {
       p.makeFolder(0700);
       setMode(p.config, 0777);
     },
     [](const Places& p) {
       return refused(p, "la carpeta que la contiene, " + p.config.string() +
                             ", deja a otros usuarios reemplazarla (permisos 0777)");
     }},
    {"ParentOfAnotherOwner", true,
     [](Places& p) {
       p.makeFolder(0700);
       giveTo(p.config, *otherUser());
     },
     [](const Places& p) {
       return refused(p, "la carpeta que la contiene, " + p.config.string() + ", es de " +
                             someoneElse() + ", que puede reemplazarla");
     }},
    // The group of a folder of the system's is not the user's to trust.
    {"ParentOfTheSystemItsGroupCanWrite", true,
     [](Places& p) {
       p.makeFolder(0700);
       giveTo(p.config, kSystem);
       setMode(p.config, 0775);
     },
     [](const Places& p) {
       return refused(p, "la carpeta que la contiene, " + p.config.string() +
                             ", deja a otros usuarios reemplazarla (permisos 0775)");
     }},
};

INSTANTIATE_TEST_SUITE_P(Folders, OwnFolderWrite, testing::ValuesIn(kFolders),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a umask of 002 a folder lumo makes is still closed to everyone else.
TEST(OwnFolder, MissingFolderIsMadePrivate) {
  Places places;
  const std::optional<Written> written = writeTwiceAsTheUser(places);
  ASSERT_TRUE(written) << "the child could not write as the user";
  EXPECT_TRUE(written->first && written->second);
  EXPECT_EQ(ScratchConfigHome::contents(places.folder / kFile), kSecond);
  struct stat info {};
  ASSERT_EQ(::lstat(places.folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, kNewFolderMode);
  EXPECT_EQ(info.st_uid, theUser());
}

// A link someone else put in the user's group-writable folder, in the
// file's place, is never followed: what it leads to stays as it was.
TEST(OwnFolder, ALinkOfAnotherUserInTheFolderIsNotFollowed) {
  if (!otherUser()) GTEST_SKIP() << "only root can make a link as another user";
  Places places;
  Places::makeDirectory(places.folder, 0775, theUser());
  Places::makeDirectory(places.others, 0700, theUser());
  put(places.others / "precious", kOld);
  giveTo(places.others / "precious", theUser());
  fs::create_symlink(places.others / "precious", places.folder / kFile);
  giveTo(places.folder / kFile, *otherUser());
  const auto before = picture(places.sandbox.root());
  const std::optional<Written> written = writeTwiceAsTheUser(places);
  ASSERT_TRUE(written) << "the child could not write as the user";
  EXPECT_FALSE(written->first || written->second);
  EXPECT_EQ(picture(places.sandbox.root()), before);
}

}  // namespace
