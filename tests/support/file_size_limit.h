#pragma once
// A disk that fills up, for tests: while a FileSizeLimit lives, files of this
// process may grow to limitBytes; a write past it is cut short, the next one
// refused (with SIGXFSZ ignored, as errors rather than a killed test).

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limitBytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    const rlimit lowered{limitBytes, before_.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*oldSignal_)(int) = nullptr;
};
