#pragma once
// Directories that no one but this user (and the system) can change, for
// every file lumo writes: each is opened first and checked on the open
// descriptor, so that nothing swapped in after the check is ever used.

#include <string>

#include "runtime/basics/descriptor.h"

namespace rt {

// What an own directory may let its group and others do besides nothing.
enum class OthersMay { kNothing, kRead };

// What to do when the directory is not there.
enum class Missing { kFail, kCreate, kCreateWithParents };

// Opens path as a directory of this user's own: owned by the user and
// granting group and others no more than `others`. Its parent is where it
// could be replaced, so the parent must belong to the user or the system
// and be writable by no one else, or else carry the sticky bit; in a sticky
// parent the directory must not be a symbolic link, as such a link may be
// anyone's. Directories made here get mode 0700. On failure the descriptor
// is invalid and error holds why: ELOOP for a link in a sticky parent,
// EACCES for a directory or parent that others can change, or the system's
// code.
Descriptor openOwnDirectory(const std::string& path, OthersMay others, Missing missing, int& error);

}  // namespace rt
