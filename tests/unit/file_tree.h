#pragma once
// What tests of lumo's own files need to play another user: a picture of a
// whole directory tree (names, kinds, owners, modes, bytes and link
// targets, links never followed) to show that nothing in it changed, and
// the account that stands for someone else.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace file_tree {

namespace fs = std::filesystem;

// Everything about one entry that an unwanted write would change.
inline std::string describe(const fs::path& entry) {
  struct stat info {};
  if (::lstat(entry.c_str(), &info) != 0) return "gone";
  std::ostringstream out;
  out << std::oct << info.st_mode << std::dec << ' ' << info.st_uid << ' ';
  if (S_ISLNK(info.st_mode)) {
    out << "-> " << fs::read_symlink(entry).string();
  } else if (S_ISREG(info.st_mode)) {
    std::ifstream in(entry, std::ios::binary);
    out << in.rdbuf();
  }
  return out.str();
}

// The whole tree under root, root included.
inline std::map<std::string, std::string> picture(const fs::path& root) {
  std::map<std::string, std::string> entries{{".", describe(root)}};
  for (const auto& entry : fs::recursive_directory_iterator(root))
    entries[fs::relative(entry.path(), root).string()] = describe(entry.path());
  return entries;
}

// The account that stands for another user: "nobody", when this process
// may hand files to it (the tests run as root in CI).
inline std::optional<uid_t> otherUser() {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || ::geteuid() != 0) return std::nullopt;
  return nobody->pw_uid;
}

inline void giveTo(const fs::path& entry, uid_t owner) {
  ASSERT_EQ(::lchown(entry.c_str(), owner, static_cast<gid_t>(-1)), 0) << entry;
}

inline void setMode(const fs::path& entry, mode_t mode) {
  ASSERT_EQ(::chmod(entry.c_str(), mode), 0) << entry;
}

inline void put(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A new empty directory for one test, removed with all it holds afterwards.
class Sandbox {
 public:
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "lumo-sandbox-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create " << pattern;
    root_ = pattern;
  }
  ~Sandbox() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// Sets an environment variable (or unsets it, for nullptr) while it lives.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

}  // namespace file_tree
