// Own directories: the parent is judged first, then the directory is opened
// relative to the parent's descriptor and judged on its own descriptor.

#include "runtime/files/own_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace rt {
namespace {

// Mode passed to mkdirat for each directory made here; the umask can only clear bits from it, so a
// new directory grants its group and others nothing.
constexpr mode_t kNewDirectoryMode = 0700;
constexpr mode_t kAnyWrite = S_IWGRP | S_IWOTH;
constexpr mode_t kAnyAccess = S_IRWXG | S_IRWXO;
constexpr mode_t kPermissionBits = 07777;
// The superuser's uid, counted like the user as a maker of trusted entries.
constexpr uid_t kSystemUser = 0;

// How far a parent can be trusted with the directory lumo keeps in it.
enum class ParentTrust {
  kOurs,        // only the user, the system or the user's chosen group can change its entries
  kSticky,      // others may add entries, but never rename or remove the user's
  kOtherOwner,  // its owner, someone else, may replace any entry
  kOpen,        // others may replace any entry
};

// The group's write bit is the owner's choice: trusted on a parent of the
// user's own, as on the directory itself, but not on one of the system's.
ParentTrust trustOf(const struct stat& parent) {
  if (!madeByUserOrSystem(parent.st_uid)) return ParentTrust::kOtherOwner;
  // Example: a user-owned parent of mode 0775 is masked with 0002 only and is kOurs; the same mode
  // owned by root is masked with 0022, hits the group bit 0020 and, without the sticky bit, is
  // kOpen; root's 1777 /tmp is kSticky.
  const mode_t othersWrite = parent.st_uid == ::geteuid() ? S_IWOTH : kAnyWrite;
  if ((parent.st_mode & othersWrite) == 0) return ParentTrust::kOurs;
  return (parent.st_mode & S_ISVTX) != 0 ? ParentTrust::kSticky : ParentTrust::kOpen;
}

// Maps OthersMay to the bits the directory must not carry: kNothing forbids all group and other
// bits (0077), kRead only their writes (0022), kGroupWrite only others' write (0002).
mode_t forbiddenFor(OthersMay others) {
  switch (others) {
    case OthersMay::kNothing: return kAnyAccess;
    case OthersMay::kRead: return kAnyWrite;
    case OthersMay::kGroupWrite: return S_IWOTH;
  }
  // Reached only for a value outside the enum, and then the strictest mask applies.
  return kAnyAccess;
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
  // A single slash at the start means the root, so "/a" yields parent "/" and name "a".
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool isLink(int parent, const std::string& name) {
  struct stat info {};
  // The entry itself is examined, not its target; a failed stat counts as no link.
  return ::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

OwnDirectory refuse(OwnDirectory outcome, Refusal refusal, const std::string& atFault, int error) {
  // Clearing the descriptor means a refused outcome never carries an open directory.
  outcome.descriptor = {};
  outcome.refusal = refusal;
  outcome.atFault = atFault;
  outcome.error = error;
  return outcome;
}

OwnDirectory refuseOn(OwnDirectory outcome, Refusal refusal, const std::string& atFault,
                      const struct stat& info) {
  // Records the judged directory's owner and permission bits for the message, and reports EACCES
  // as openOwnDirectory hands it on.
  outcome.owner = info.st_uid;
  outcome.mode = info.st_mode & kPermissionBits;
  return refuse(std::move(outcome), refusal, atFault, EACCES);
}

std::string octal(mode_t mode) {
  char text[8];
  // Eight bytes fit the four digits of any mode masked with 07777, plus the terminator.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

std::string whyOpen(mode_t mode) {
  // The widest grant is named first; when neither write bit is set, only read or search bits for
  // others remain, which kNothing refuses.
  if ((mode & S_IWOTH) != 0) return "cualquier usuario puede cambiarla";
  if ((mode & S_IWGRP) != 0) return "su grupo puede cambiarla";
  return "otros usuarios pueden entrar en ella";
}

std::string why(const OwnDirectory& o) {
  const std::string owner = "otro usuario (uid " + std::to_string(o.owner) + ")";
  const std::string permissions = " (permisos " + octal(o.mode) + ")";
  switch (o.refusal) {
    case Refusal::kNone: return {};
    case Refusal::kOtherOwner: return "es de " + owner;
    case Refusal::kOpenToOthers: return whyOpen(o.mode) + permissions;
    case Refusal::kParentOtherOwner:
      return "la carpeta que la contiene, " + o.atFault + ", es de " + owner +
             ", que puede reemplazarla";
    case Refusal::kParentOpenToOthers:
      return "la carpeta que la contiene, " + o.atFault + ", deja a otros usuarios reemplazarla" +
             permissions;
    case Refusal::kLinkInSharedParent:
      return "es un enlace en " + o.atFault + ", donde cualquiera puede poner enlaces";
    case Refusal::kSystem:
      // A system error names its path only when that path is not the directory asked for, such as
      // its parent.
      return (o.atFault == o.directory ? "" : o.atFault + ": ") +
             std::generic_category().message(o.error);
  }
  return {};
}

}  // namespace

bool madeByUserOrSystem(uid_t owner) {
  return owner == ::geteuid() || owner == kSystemUser;
}

OwnDirectory checkOwnDirectory(const std::string& path, OthersMay others, Missing missing) {
  OwnDirectory outcome;
  outcome.directory = path;
  const Place place = placeOf(path);
  Descriptor parent(::open(place.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent.valid()) {
    // errno is tested straight after the failed open, before another call can change it.
    if (errno != ENOENT || missing != Missing::kCreateWithParents)
      return refuse(std::move(outcome), Refusal::kSystem, place.parent, errno);
    // A missing parent is itself made and judged as an own directory, recursively up to the first
    // existing ancestor, and its checked descriptor then serves as the parent.
    OwnDirectory above = checkOwnDirectory(place.parent, OthersMay::kGroupWrite, missing);
    if (above.refusal != Refusal::kNone) {
      // The refusal keeps the ancestor in atFault but names the directory asked for.
      above.directory = path;
      return above;
    }
    parent = std::move(above.descriptor);
  }
  struct stat info {};
  // The parent is judged through its descriptor, the same one mkdirat and openat use below.
  if (::fstat(parent.get(), &info) != 0)
    return refuse(std::move(outcome), Refusal::kSystem, place.parent, errno);
  const ParentTrust trust = trustOf(info);
  if (trust == ParentTrust::kOtherOwner)
    return refuseOn(std::move(outcome), Refusal::kParentOtherOwner, place.parent, info);
  if (trust == ParentTrust::kOpen)
    return refuseOn(std::move(outcome), Refusal::kParentOpenToOthers, place.parent, info);
  // EEXIST is accepted: a directory already there is judged below like any found one.
  if (missing != Missing::kFail &&
      ::mkdirat(parent.get(), place.name.c_str(), kNewDirectoryMode) != 0 && errno != EEXIST)
    return refuse(std::move(outcome), Refusal::kSystem, path, errno);
  const bool sticky = trust == ParentTrust::kSticky;
  Descriptor directory(::openat(parent.get(), place.name.c_str(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC | (sticky ? O_NOFOLLOW : 0)));
  if (!directory.valid()) {
    // A link not to be followed is reported as "not a directory".
    if (errno == ENOTDIR && sticky && isLink(parent.get(), place.name))
      return refuse(std::move(outcome), Refusal::kLinkInSharedParent, place.parent, ELOOP);
    return refuse(std::move(outcome), Refusal::kSystem, path, errno);
  }
  // Owner and mode come from the opened descriptor, so a swap after the open cannot change what is
  // judged.
  if (::fstat(directory.get(), &info) != 0)
    return refuse(std::move(outcome), Refusal::kSystem, path, errno);
  if (info.st_uid != ::geteuid())
    return refuseOn(std::move(outcome), Refusal::kOtherOwner, path, info);
  if ((info.st_mode & forbiddenFor(others)) != 0)
    return refuseOn(std::move(outcome), Refusal::kOpenToOthers, path, info);
  outcome.descriptor = std::move(directory);
  return outcome;
}

Descriptor openOwnDirectory(const std::string& path, OthersMay others, Missing missing,
                            int& error) {
  OwnDirectory outcome = checkOwnDirectory(path, others, missing);
  // Stays 0 on success, as only refuse sets error.
  error = outcome.error;
  return std::move(outcome.descriptor);
}

std::string refusalLine(const OwnDirectory& outcome) {
  if (outcome.refusal == Refusal::kNone) return {};
  return "lumo: no escribe en la carpeta " + outcome.directory + ": " + why(outcome);
}

void reportRefusalOnce(const OwnDirectory& outcome) {
  if (outcome.refusal == Refusal::kNone) return;
  static std::mutex lock;
  // Keyed by the whole line, so the same directory refused for another reason is reported again.
  static std::set<std::string> said;
  const std::string line = refusalLine(outcome) + "\n";
  // The mutex guards the set against threads reporting at once.
  std::lock_guard guard(lock);
  if (!said.insert(line).second) return;
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace rt
