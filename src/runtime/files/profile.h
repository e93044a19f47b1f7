#pragma once
// The private-profile service: reads and writes keys of INI files, one at a
// time or a section in one go. A file named without a directory lives in the
// user's lumo configuration directory. Failures never surface: reads give
// the default, writes are lost.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rt {

// Longest section name or key, value or default, and file name; longer texts
// are cut. Trailing blanks are removed from each before use.
inline constexpr std::size_t kProfileNameLimit = 63;
inline constexpr std::size_t kProfileValueLimit = 1023;
inline constexpr std::size_t kProfileFileNameLimit = 259;

// The directory that holds files named without a directory:
// $XDG_CONFIG_HOME/lumo, else $HOME/.config/lumo (read at every call). Empty
// when neither variable gives one.
std::string profileDirectory();

// The value of key in section of fileName, blanks around it removed, or
// defaultValue when the file, the section or the key is missing or the file
// cannot be read.
std::string readProfileString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::string_view fileName);

// Sets key in section of fileName to value, creating the file, the section and
// the key as needed, or with no value removes the key. The file is replaced
// atomically; everything else in it is kept.
void writeProfileString(std::string_view section, std::string_view key,
                        std::optional<std::string_view> value, std::string_view fileName);

// The keys of one section as one read of the file found them.
class ProfileSection {
 public:
  // The value of key, found and cut as readProfileString finds and cuts it,
  // or defaultValue when the section or the key was missing.
  std::string value(std::string_view key, std::string_view defaultValue) const;

 private:
  friend ProfileSection readProfileSection(std::string_view, std::string_view);
  std::unordered_map<std::string, std::string> values_;  // by folded key, first occurrence
};

// Every key of section in fileName, read in one go: empty when the file or
// the section is missing or the file cannot be read.
ProfileSection readProfileSection(std::string_view section, std::string_view fileName);

struct ProfileEdit {
  std::string key;
  std::optional<std::string> value;  // nothing removes the key
};

// Makes the edits of section in fileName, in their order, as so many
// writeProfileString calls would, in one atomic replacement of the file: the
// file holds all of them or none.
void writeProfileSection(std::string_view section, std::span<const ProfileEdit> edits,
                         std::string_view fileName);

// Removes what writes of fileName left behind when a process was killed in
// the middle of one: their temporary files, which are never read as the file.
void removeInterruptedProfileWrites(std::string_view fileName);

}  // namespace rt
