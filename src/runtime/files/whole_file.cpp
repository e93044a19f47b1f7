// Whole-file reads and atomic whole-file replacement, on POSIX calls.

#include "runtime/files/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// The file path leads to once every symbolic link on the way is followed;
// a link to a file that does not exist yet leads to where it would be.
std::string followLinks(std::string path) {
  constexpr int kMostLinks = 40;  // as the kernel allows in one lookup
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(length));
    path = target.starts_with('/') ? target : directoryOf(path) + "/" + target;
  }
  return path;
}

// Temporary files of replaceFile: "." + the file's name + this + six
// characters of mkostemp.
constexpr std::string_view kTemporaryInfix = ".write-";
constexpr std::size_t kTemporaryUnique = 6;

std::string temporaryPrefix(const std::string& target) {
  return "." + baseNameOf(target) + std::string(kTemporaryInfix);
}

// Makes the temporary file's contents and permission bits final.
bool fillTemporary(int fd, const std::string& path, std::string_view text) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) return false;
  return writeAll(fd, text) && syncFile(fd);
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
  const std::string target = followLinks(path);
  const std::string directory = directoryOf(target);
  std::string temporary =
      directory + "/" + temporaryPrefix(target) + std::string(kTemporaryUnique, 'X');
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.valid()) return false;
  bool filled = fillTemporary(file.get(), target, text);
  if (!file.close() || !filled || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk only with its directory.
  Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) syncFile(dir.get());
  return true;
}

void removeInterruptedReplacements(const std::string& path) {
  const std::string target = followLinks(path);
  const std::string directory = directoryOf(target);
  const std::string prefix = temporaryPrefix(target);
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || name.size() != prefix.size() + kTemporaryUnique) continue;
    const std::string leftover = directory + "/" + std::string(name);
    struct stat info {};
    if (::lstat(leftover.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid())
      ::unlink(leftover.c_str());
  }
  ::closedir(listing);
}

bool makeDirectories(const std::string& directory) {
  int error = 0;
  return openOwnDirectory(directory, OthersMay::kRead, Missing::kCreateWithParents, error).valid();
}

}  // namespace rt
