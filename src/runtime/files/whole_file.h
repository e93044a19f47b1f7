#pragma once
// Whole-file reads and atomic whole-file replacement for small text files such
// as profiles: a replaced file is never seen half-written, even after a crash.

#include <string>
#include <string_view>

namespace rt {

enum class ReadStatus { kRead, kMissing, kFailed };

struct FileText {
  ReadStatus status = ReadStatus::kFailed;
  std::string text;  // the whole file when status is kRead
};

// Reads a regular file whole. Anything else in its place (a directory, a
// device, a pipe) and any read error give kFailed; no file gives kMissing.
FileText readWholeFile(const std::string& path);

// Replaces the file at path with text: writes a temporary file beside it,
// syncs it to disk, renames it over the file and syncs the directory, every
// step relative to the directory's open descriptor. A path that is a
// symbolic link of the user's own (or the system's) stays one: the file it
// leads to is replaced, in that file's directory (a configuration kept in a
// dotfiles repository, say); a link someone else made is never followed, and
// the write fails. An existing file keeps its permission bits; a new one
// gets 0600. Returns false, with the file untouched and no temporary file
// left, on any failure.
bool replaceFile(const std::string& path, std::string_view text);

// As replaceFile, for a file in a directory of the user's own: the directory
// (and any missing parent) is made with mode 0700, or accepted only when it
// is the user's and no one but the user and its group can change it (see
// checkOwnDirectory). The file is written relative to the descriptor that was
// checked, so nothing can swap the directory in between. A directory refused
// is named, with the reason, in one line on standard error, once per run.
bool replaceFileInOwnDirectory(const std::string& path, std::string_view text);

// Removes the temporary files that replaceFile(path, ...) leaves behind when
// the process is killed before its rename: regular files of this user beside
// the file path leads to, named as replaceFile names them. Nothing else.
void removeInterruptedReplacements(const std::string& path);

}  // namespace rt
