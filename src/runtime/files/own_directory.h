#pragma once
// Directories that no one but this user (and the system) can change, for
// every file lumo writes: each is opened first and checked on the open
// descriptor, so that nothing swapped in after the check is ever used.

#include <sys/types.h>

#include <string>

#include "runtime/basics/descriptor.h"

namespace rt {

// What an own directory may let its group and others do besides nothing.
// kGroupWrite lets its group write as well: a directory made under a umask
// of 002, where each user usually has a group of their own. Only the user
// can grant that, as only the owner can change a directory's mode.
enum class OthersMay { kNothing, kRead, kGroupWrite };

// What to do when the directory is not there.
enum class Missing { kFail, kCreate, kCreateWithParents };

// Why a directory was not taken as the user's own.
enum class Refusal {
  kNone,
  kOtherOwner,          // the directory belongs to someone else
  kOpenToOthers,        // its group or others may do more than OthersMay allows
  kParentOtherOwner,    // its parent belongs to someone else, who may replace it
  kParentOpenToOthers,  // its parent lets others rename or remove it
  kLinkInSharedParent,  // a symbolic link in a sticky parent, which may be anyone's
  kSystem,              // the system refused: a missing or unreadable place, say
};

// The outcome of opening an own directory: its descriptor, or why not.
struct OwnDirectory {
  Descriptor descriptor;  // valid only when refusal is kNone
  Refusal refusal = Refusal::kNone;
  std::string directory;  // the directory asked for
  std::string atFault;    // the directory whose owner or mode is why: it or its parent
  uid_t owner = 0;        // that directory's owner and mode, when known
  mode_t mode = 0;
  int error = 0;  // as openOwnDirectory reports it
};

// Whether an entry owned by owner was made by this user or by the system,
// the only ones whose links and directories lumo follows on its own.
bool madeByUserOrSystem(uid_t owner);

// Opens path as a directory of this user's own: owned by the user and
// granting group and others no more than `others`. Its parent is where it
// could be replaced, so the parent must belong to the user or the system and
// be writable by no one else (its group may write when the parent is the
// user's), or else carry the sticky bit; in a sticky parent the directory
// must not be a symbolic link, as such a link may be anyone's. Directories
// made here get mode 0700.
OwnDirectory checkOwnDirectory(const std::string& path, OthersMay others, Missing missing);

// As checkOwnDirectory. On failure the descriptor is invalid and error holds
// why: ELOOP for a link in a sticky parent, EACCES for a directory or parent
// that others can change, or the system's code.
Descriptor openOwnDirectory(const std::string& path, OthersMay others, Missing missing, int& error);

// One line, without its newline, telling the user which directory lumo will
// not write in and why; empty when nothing was refused.
std::string refusalLine(const OwnDirectory& outcome);

// Writes the refusal line on standard error, the first time that line comes
// up in this run only: a refused directory stays refused, and saying so at
// every write would bury the line.
void reportRefusalOnce(const OwnDirectory& outcome);

}  // namespace rt
