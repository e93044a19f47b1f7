// Own directories: the parent is judged first, then the directory is opened
// relative to the parent's descriptor and judged on its own descriptor.

#include "runtime/files/own_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rt {
namespace {

constexpr mode_t kNewDirectoryMode = 0700;
constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
constexpr mode_t kOthersAnything = S_IRWXG | S_IRWXO;
constexpr uid_t kSystemUser = 0;

// How far a parent can be trusted with the directory lumo keeps in it.
enum class ParentTrust {
  kOurs,    // only the user or the system can change its entries
  kSticky,  // others may add entries, but never rename or remove the user's
  kNone,    // others may replace any entry
};

ParentTrust trustOf(const struct stat& parent) {
  const bool othersOwn = parent.st_uid != ::geteuid() && parent.st_uid != kSystemUser;
  if (!othersOwn && (parent.st_mode & kOthersWrite) == 0) return ParentTrust::kOurs;
  return (parent.st_mode & S_ISVTX) != 0 ? ParentTrust::kSticky : ParentTrust::kNone;
}

struct Place {
  std::string parent;
  std::string name;
};

// "/a/b/" is "b" in "/a"; "b" is "b" in ".".
Place placeOf(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Why an entry could not be opened as a directory: a symbolic link (which
// the kernel reports as "not a directory" when it is not to be followed)
// gives ELOOP, anything else ENOTDIR.
int kindOfNonDirectory(int parent, const std::string& name) {
  struct stat info {};
  const bool link =
      ::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
  return link ? ELOOP : ENOTDIR;
}

Descriptor fail(int& error, int code) {
  error = code;
  return {};
}

}  // namespace

Descriptor openOwnDirectory(const std::string& path, OthersMay others, Missing missing,
                            int& error) {
  error = 0;
  const Place place = placeOf(path);
  Descriptor parent(::open(place.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent.valid()) {
    if (errno != ENOENT || missing != Missing::kCreateWithParents) return fail(error, errno);
    parent = openOwnDirectory(place.parent, OthersMay::kRead, missing, error);
    if (!parent.valid()) return {};
  }
  struct stat info {};
  if (::fstat(parent.get(), &info) != 0) return fail(error, errno);
  const ParentTrust trust = trustOf(info);
  if (trust == ParentTrust::kNone) return fail(error, EACCES);
  if (missing != Missing::kFail &&
      ::mkdirat(parent.get(), place.name.c_str(), kNewDirectoryMode) != 0 && errno != EEXIST)
    return fail(error, errno);
  const int follow = trust == ParentTrust::kSticky ? O_NOFOLLOW : 0;
  Descriptor directory(
      ::openat(parent.get(), place.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow));
  if (!directory.valid())
    return fail(error, errno == ENOTDIR ? kindOfNonDirectory(parent.get(), place.name) : errno);
  const mode_t forbidden = others == OthersMay::kNothing ? kOthersAnything : kOthersWrite;
  if (::fstat(directory.get(), &info) != 0) return fail(error, errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & forbidden) != 0)
    return fail(error, EACCES);
  return directory;
}

}  // namespace rt
