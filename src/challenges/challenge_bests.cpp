// The bests file: its first line, then one line "id=steps" per challenge,
// sorted by id. It is read whole once, when the store is made, and replaced
// whole at every new best; anything in it that lumo did not write makes the
// whole file ignored rather than half believed.

#include "challenges/challenge_bests.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "runtime/basics/contract.h"
#include "runtime/basics/descriptor.h"
#include "runtime/files/whole_file.h"

namespace lumo {
namespace {

// The fewest steps a challenge can take.
constexpr int kFewestSteps = 1;

// Between a challenge's id and its steps on a line of the file.
constexpr char kSeparator = '=';

// The file, under the state directory, and the state directory under the
// home directory when XDG_STATE_HOME gives none.
constexpr std::string_view kFileInStateHome = "/lumo/retos";
constexpr std::string_view kStateHomeInHome = "/.local/state";

// How people number a file's lines: the first is line one.
constexpr std::size_t kFirstLineNumber = 1;

bool isIdCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// One line on standard error, written in one piece.
void say(const std::string& line) {
  const std::string whole = line + "\n";
  std::fputs(whole.c_str(), stderr);
  std::fflush(stderr);
}

// The lines of text without their newlines; a last line without one counts.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Reads text as a bests file into bests. Returns why it is not one, in the
// words the user is told, or nothing when it is.
std::string parse(std::string_view text, std::map<std::string, int>& bests) {
  const std::vector<std::string_view> lines = linesOf(text);
  if (lines.empty() || lines.front() != kChallengeBestsHeader)
    return "la primera línea no es «" + std::string(kChallengeBestsHeader) + "»";
  for (std::size_t index = 1; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const std::string where = "la línea " + std::to_string(index + kFirstLineNumber);
    const std::size_t separator = line.find(kSeparator);
    const std::string_view id = line.substr(0, separator);
    const std::string_view digits =
        separator == std::string_view::npos ? std::string_view() : line.substr(separator + 1);
    // Steps are written as the number alone: no sign, no leading zero.
    const bool wellFormed = isChallengeId(id) && !digits.empty() &&
                            digits.find_first_not_of("0123456789") == std::string_view::npos &&
                            (digits.size() == 1 || digits.front() != '0');
    if (!wellFormed) return where + " no tiene la forma «reto=pasos»";
    int steps = 0;
    const std::from_chars_result read =
        std::from_chars(digits.data(), digits.data() + digits.size(), steps);
    if (read.ec == std::errc::result_out_of_range || steps < kFewestSteps)
      return where + " da un número de pasos fuera de rango";
    if (!bests.emplace(std::string(id), steps).second)
      return where + " repite el reto " + std::string(id);
  }
  return {};
}

// Why a file that is there could not be read, in the words the user is told.
std::string unreadable(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return "no es un archivo normal";
  const rt::Descriptor probe(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!probe.valid() && errno == EACCES) return "no hay permiso para leerlo";
  return "no se puede leer";
}

}  // namespace

bool isChallengeId(std::string_view id) {
  if (id.empty()) return false;
  for (const char c : id)
    if (!isIdCharacter(c)) return false;
  return true;
}

ChallengeBests::ChallengeBests(std::string path) : path_(std::move(path)) {
  if (path_.empty()) return;
  rt::removeInterruptedReplacements(path_);
  load();
}

void ChallengeBests::load() {
  const rt::FileText file = rt::readWholeFile(path_);
  if (file.status == rt::ReadStatus::kMissing) return;
  const std::string problem =
      file.status == rt::ReadStatus::kRead ? parse(file.text, bests_) : unreadable(path_);
  if (problem.empty()) return;
  bests_.clear();
  say("lumo: se ignora el archivo de retos " + path_ + ": " + problem);
}

bool ChallengeBests::save() const {
  std::string text(kChallengeBestsHeader);
  text += '\n';
  for (const auto& [id, steps] : bests_) text += id + kSeparator + std::to_string(steps) + '\n';
  return rt::replaceFileInOwnDirectory(path_, text);
}

std::optional<int> ChallengeBests::best(const std::string& id) const {
  rt::expects(isChallengeId(id),
              "ChallengeBests::best() needs an id of a-z, 0-9, '.', '_' and '-' only");
  std::lock_guard guard(lock_);
  const auto found = bests_.find(id);
  if (found == bests_.end()) return std::nullopt;
  return found->second;
}

Recorded ChallengeBests::record(const std::string& id, int steps) {
  rt::expects(isChallengeId(id),
              "ChallengeBests::record() needs an id of a-z, 0-9, '.', '_' and '-' only");
  rt::expects(steps >= kFewestSteps, "ChallengeBests::record() needs at least one step");
  std::lock_guard guard(lock_);
  Recorded recorded;
  const auto found = bests_.find(id);
  if (found != bests_.end()) recorded.previous = found->second;
  if (recorded.previous && steps >= *recorded.previous) return recorded;
  bests_[id] = steps;
  recorded.newBest = true;
  const std::string kept = "; el récord de " + id + " vale solo hasta que lumo se cierre";
  if (path_.empty())
    say("lumo: no hay dónde guardar los retos (ni XDG_STATE_HOME ni HOME dan una carpeta)" + kept);
  else if (!save())
    say("lumo: no se pudo escribir el archivo de retos " + path_ + kept);
  return recorded;
}

std::string challengeBestsPath() {
  const std::string stateHome = environment("XDG_STATE_HOME");
  // The XDG rule: a relative path in the variable is not to be used.
  if (stateHome.starts_with('/')) return stateHome + std::string(kFileInStateHome);
  const std::string home = environment("HOME");
  if (home.empty()) return {};
  return home + std::string(kStateHomeInHome) + std::string(kFileInStateHome);
}

ChallengeBests& challengeBests() {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<ChallengeBests>> byPath;
  const std::string path = challengeBestsPath();
  std::lock_guard lock(mutex);
  std::unique_ptr<ChallengeBests>& bests = byPath[path];
  if (!bests) bests = std::make_unique<ChallengeBests>(path);
  return *bests;
}

}  // namespace lumo
