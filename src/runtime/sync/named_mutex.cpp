#include "runtime/sync/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "runtime/basics/descriptor.h"
#include "runtime/files/own_directory.h"
#include "runtime/threads/event_loop.h"

namespace rt {
namespace {

std::atomic<NamedMutex::Fault> fault{NamedMutex::Fault::None};
std::atomic<std::int32_t> faultError{0};

// How often a timed wait looks at the lock again.
constexpr auto kRetry = std::chrono::milliseconds(5);

constexpr mode_t kLockFileMode = 0600;

// The directory of the lock files. $XDG_RUNTIME_DIR is the session's own
// place for them, but only when it is what the desktop promises: the user's
// directory, closed to group and others. Otherwise "lumo-<uid>" in the
// system's temporary directory, made or checked to be the user's own and
// closed to everyone else: like $XDG_RUNTIME_DIR it is on this machine only
// and emptied at boot, so a pid left in a lock file always means a copy that
// ended without releasing it. (A directory in the home could be shared over
// the network by several machines and would outlive a reboot.) Someone else
// who makes that directory first can keep lumo from starting, never make it
// write anything of theirs.
Descriptor openLockDirectory(int& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/') {
    Descriptor directory = openOwnDirectory(runtime, OthersMay::kNothing, Missing::kFail, error);
    if (directory.valid()) return directory;
  }
  const char* temporary = std::getenv("TMPDIR");
  const std::string base = temporary != nullptr && *temporary != 0 ? temporary : "/tmp";
  return openOwnDirectory(base + "/lumo-" + std::to_string(::geteuid()), OthersMay::kNothing,
                          Missing::kCreate, error);
}

// Opens the lock file in the lock directory, creating it when missing, and
// accepts only a regular file of the user's own: a symbolic link in its
// place fails with ELOOP, anything else with EACCES. A file refused is
// never written to.
Descriptor openLockFile(int directory, const std::string& name, int& error) {
  Descriptor file(::openat(directory, name.c_str(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                           kLockFileMode));
  if (!file.valid()) {
    error = errno;
    return {};
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    error = errno;
    return {};
  }
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    error = EACCES;
    return {};
  }
  return file;
}

}  // namespace

void NamedMutex::injectFault(Fault f, std::int32_t error) {
  fault.store(f);
  faultError.store(error);
}

std::unique_ptr<NamedMutex> NamedMutex::create(const std::string& name, std::int32_t& error) {
  error = 0;
  switch (fault.load()) {
    case Fault::CreateFails: error = faultError.load(); return nullptr;
    case Fault::NoHandle: return std::unique_ptr<NamedMutex>(new NamedMutex(-1));
    default: break;
  }
  int failure = 0;
  Descriptor directory = openLockDirectory(failure);
  Descriptor file = directory.valid() ? openLockFile(directory.get(), name, failure) : Descriptor();
  if (!file.valid()) {
    error = failure;
    return nullptr;
  }
  return std::unique_ptr<NamedMutex>(new NamedMutex(file.release()));
}

NamedMutex::~NamedMutex() {
  if (fd_ >= 0) ::close(fd_);
}

int NamedMutex::tryLock() {
  if (fault.load() == Fault::WaitFails) return kFailed;
  if (held_ > 0) {
    ++held_;
    return kAcquired;
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? kTimeout : kFailed;
  // A pid left in the file: its owner ended without releasing.
  char previous[32];
  const ssize_t length = pread(fd_, previous, sizeof previous, 0);
  const std::string pid = std::to_string(getpid());
  if (ftruncate(fd_, 0) != 0 || pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
    flock(fd_, LOCK_UN);
    return kFailed;
  }
  held_ = 1;
  return length > 0 ? kAbandoned : kAcquired;
}

int NamedMutex::tryWait(int milliseconds) {
  if (fd_ < 0) return kNoHandle;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const int result = tryLock();
    if (result != kTimeout) return result;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return kTimeout;
    EventLoop::current().waitUntil([] { return false; }, false, std::min(now + kRetry, deadline));
  }
}

void NamedMutex::wait() {
  while (tryWait(1000) == kTimeout) {
  }
}

void NamedMutex::release() {
  if (fd_ < 0 || held_ == 0) return;
  if (--held_ > 0) return;
  if (ftruncate(fd_, 0) != 0) {
    // The pid stays; the next owner will take the mutex as abandoned.
  }
  flock(fd_, LOCK_UN);
}

void NamedMutex::release(int count) {
  for (int i = 0; i < count; ++i) release();
}

}  // namespace rt
