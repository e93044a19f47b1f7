// Whole-file reads and atomic whole-file replacement, on POSIX calls.

#include "runtime/files/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>

#include "runtime/basics/descriptor.h"
#include "runtime/files/own_directory.h"

namespace rt {
namespace {

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool syncFile(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file named relative to an open directory.
struct FileIn {
  Descriptor directory;
  std::string name;
};

std::optional<std::string> linkTarget(int directory, const std::string& name, off_t size) {
  std::string target(static_cast<std::size_t>(size) + 1, '\0');
  const ssize_t length = ::readlinkat(directory, name.c_str(), target.data(), target.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// The file that name in directory leads to once every symbolic link on the
// way is followed, each relative to the directory it lies in; a link to a
// file that does not exist yet leads to where it would be. Only links the
// user or the system made are followed: nothing when another's is met.
std::optional<FileIn> followOwnLinks(FileIn file) {
  constexpr int kMostLinks = 40;  // as the kernel allows in one lookup
  for (int links = 0; links < kMostLinks; ++links) {
    if (file.name.empty() || !file.directory.valid()) return std::nullopt;
    struct stat info {};
    if (::fstatat(file.directory.get(), file.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(info.st_mode))
      return file;
    if (!madeByUserOrSystem(info.st_uid)) return std::nullopt;
    const std::optional<std::string> target =
        linkTarget(file.directory.get(), file.name, info.st_size);
    if (!target) return std::nullopt;
    file.name = baseNameOf(*target);
    if (target->find('/') == std::string::npos) continue;
    // An absolute target ignores the directory; a relative one starts there.
    file.directory = Descriptor(::openat(file.directory.get(), directoryOf(*target).c_str(),
                                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  return std::nullopt;
}

std::optional<FileIn> fileAt(const std::string& path) {
  Descriptor directory(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) return std::nullopt;
  return followOwnLinks({std::move(directory), baseNameOf(path)});
}

// Temporary files of replaceFile: "." + the file's name + this + six
// characters drawn from kUniqueLetters.
constexpr std::string_view kTemporaryInfix = ".write-";
constexpr std::size_t kTemporaryUnique = 6;
constexpr std::string_view kUniqueLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kTemporaryAttempts = 100;  // names already taken before giving up
constexpr mode_t kNewFileMode = 0600;

std::string temporaryPrefix(const std::string& name) {
  return "." + name + std::string(kTemporaryInfix);
}

std::string temporaryName(const std::string& name) {
  std::random_device draw;
  std::uint64_t bits = (std::uint64_t{draw()} << 32) | draw();
  std::string result = temporaryPrefix(name);
  for (std::size_t i = 0; i < kTemporaryUnique; ++i) {
    result += kUniqueLetters[bits % kUniqueLetters.size()];
    bits /= kUniqueLetters.size();
  }
  return result;
}

// Creates a temporary file of a name not yet taken beside name.
Descriptor createTemporary(int directory, const std::string& name, std::string& temporary) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temporary = temporaryName(name);
    Descriptor file(::openat(directory, temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    if (file.valid() || errno != EEXIST) return file;
  }
  return {};
}

// Makes the temporary file's contents and permission bits final.
bool fillTemporary(int fd, int directory, const std::string& name, std::string_view text) {
  struct stat old {};
  if (::fstatat(directory, name.c_str(), &old, 0) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
    return false;
  return writeAll(fd, text) && syncFile(fd);
}

bool replaceIn(const FileIn& file, std::string_view text) {
  const int directory = file.directory.get();
  std::string temporary;
  Descriptor written = createTemporary(directory, file.name, temporary);
  if (!written.valid()) return false;
  const bool filled = fillTemporary(written.get(), directory, file.name, text);
  if (!written.close() || !filled ||
      ::renameat(directory, temporary.c_str(), directory, file.name.c_str()) != 0) {
    ::unlinkat(directory, temporary.c_str(), 0);
    return false;
  }
  // The rename itself reaches the disk only with its directory.
  syncFile(directory);
  return true;
}

}  // namespace

FileText readWholeFile(const std::string& path) {
  FileText result;
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.valid()) {
    if (errno == ENOENT) result.status = ReadStatus::kMissing;
    return result;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return result;
  constexpr std::size_t kChunk = 65536;
  std::size_t size = 0;
  for (;;) {
    result.text.resize(size + kChunk);
    ssize_t got = ::read(file.get(), result.text.data() + size, kChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.text.clear();
      return result;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  result.text.resize(size);
  result.status = ReadStatus::kRead;
  return result;
}

bool replaceFile(const std::string& path, std::string_view text) {
  const std::optional<FileIn> file = fileAt(path);
  return file && replaceIn(*file, text);
}

bool replaceFileInOwnDirectory(const std::string& path, std::string_view text) {
  OwnDirectory own =
      checkOwnDirectory(directoryOf(path), OthersMay::kGroupWrite, Missing::kCreateWithParents);
  if (!own.descriptor.valid()) {
    reportRefusalOnce(own);
    return false;
  }
  const std::optional<FileIn> file = followOwnLinks({std::move(own.descriptor), baseNameOf(path)});
  return file && replaceIn(*file, text);
}

void removeInterruptedReplacements(const std::string& path) {
  const std::optional<FileIn> file = fileAt(path);
  if (!file) return;
  const int directory = file->directory.get();
  Descriptor listed(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listed.valid()) return;
  DIR* listing = ::fdopendir(listed.get());
  if (listing == nullptr) return;
  listed.release();  // closedir closes it
  const std::string prefix = temporaryPrefix(file->name);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || name.size() != prefix.size() + kTemporaryUnique) continue;
    struct stat info {};
    if (::fstatat(directory, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
      ::unlinkat(directory, entry->d_name, 0);
  }
  ::closedir(listing);
}

}  // namespace rt
