// The private-profile service: names are cleaned, the file is found, read
// whole, edited in memory and replaced atomically, all under one lock. A key
// is read and written as a section of one key.

#include "runtime/files/profile.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "runtime/files/ini_text.h"
#include "runtime/files/whole_file.h"

namespace rt {
namespace {

// Serialises every read and every read-edit-replace of any profile file in
// the process, so that no write is lost to another thread's.
std::mutex profileLock;

// Cuts text to limit bytes, then drops its trailing blanks.
std::string_view clean(std::string_view text, std::size_t limit) {
  text = text.substr(0, limit);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct Location {
  std::string path;       // empty when fileName names no file
  std::string directory;  // the profile directory, when fileName has no directory of its own
};

Location locate(std::string_view fileName) {
  fileName = clean(fileName, kProfileFileNameLimit);
  if (fileName.empty() || fileName.find('\0') != std::string_view::npos) return {};
  if (fileName.find('/') != std::string_view::npos) return {std::string(fileName), {}};
  std::string directory = profileDirectory();
  if (directory.empty()) return {};
  return {directory + "/" + std::string(fileName), directory};
}

}  // namespace

std::string profileDirectory() {
  std::string base = environment("XDG_CONFIG_HOME");
  if (!base.starts_with('/')) {
    std::string home = environment("HOME");
    if (home.empty()) return {};
    base = home + "/.config";
  }
  return base + "/lumo";
}

std::string ProfileSection::value(std::string_view key, std::string_view defaultValue) const {
  const std::string folded = ini::foldedName(clean(key, kProfileNameLimit));
  auto found = folded.empty() ? values_.end() : values_.find(folded);
  if (found == values_.end()) return std::string(clean(defaultValue, kProfileValueLimit));
  return found->second;
}

ProfileSection readProfileSection(std::string_view section, std::string_view fileName) {
  ProfileSection read;
  Location location = locate(fileName);
  if (location.path.empty()) return read;
  std::lock_guard lock(profileLock);
  FileText file = readWholeFile(location.path);
  if (file.status != ReadStatus::kRead) return read;
  std::optional<std::vector<ini::Entry>> keys =
      ini::entries(file.text, clean(section, kProfileNameLimit));
  if (!keys) return read;
  for (const ini::Entry& entry : *keys)
    read.values_.emplace(ini::foldedName(entry.key), clean(entry.value, kProfileValueLimit));
  return read;
}

std::string readProfileString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::string_view fileName) {
  return readProfileSection(section, fileName).value(key, defaultValue);
}

void writeProfileSection(std::string_view section, std::span<const ProfileEdit> edits,
                         std::string_view fileName) {
  Location location = locate(fileName);
  if (location.path.empty()) return;
  std::vector<ini::KeyEdit> cleaned;
  cleaned.reserve(edits.size());
  for (const ProfileEdit& edit : edits) {
    std::optional<std::string_view> value;
    if (edit.value) value = clean(*edit.value, kProfileValueLimit);
    cleaned.push_back({clean(edit.key, kProfileNameLimit), value});
  }
  std::lock_guard lock(profileLock);
  FileText file = readWholeFile(location.path);
  if (file.status == ReadStatus::kFailed) return;  // never replace what could not be read
  std::string text = file.text;
  if (!ini::edit(text, clean(section, kProfileNameLimit), cleaned)) return;
  if (text == file.text) return;  // nothing changed, or removals from a missing file
  // The profile directory is made, or checked to be the user's own, at
  // every write, and the file is written through the directory checked: a
  // file is never written into a directory others can change.
  if (location.directory.empty())
    replaceFile(location.path, text);
  else
    replaceFileInOwnDirectory(location.path, text);
}

void writeProfileString(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value, std::string_view fileName) {
  const ProfileEdit edit{std::string(key),
                         value ? std::optional<std::string>(*value) : std::nullopt};
  writeProfileSection(section, {&edit, 1}, fileName);
}

void removeInterruptedProfileWrites(std::string_view fileName) {
  Location location = locate(fileName);
  if (location.path.empty()) return;
  std::lock_guard lock(profileLock);
  removeInterruptedReplacements(location.path);
}

}  // namespace rt
