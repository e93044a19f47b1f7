#pragma once
// The learner's best result in each challenge ("Retos"): the fewest steps ever
// needed, kept between runs in a small text file of lumo's state, never in
// lumo.INI. One process-wide object, shared by all threads.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// The first line of the file: what it is and the version of its format.
inline constexpr std::string_view kChallengeBestsHeader = "lumo retos 1";

// Whether id can name a challenge: one or more of a-z, 0-9, '.', '_' and '-'.
bool isChallengeId(std::string_view id);

// What recording a result did.
struct Recorded {
  bool newBest = false;         // the result is the challenge's best now
  std::optional<int> previous;  // the best before it, if there was one
};

class ChallengeBests {
 public:
  // Loads the bests kept at path. No file there means no bests yet. A file
  // that is not lumo's, is damaged or cannot be read is named with the reason
  // in one line on standard error and left as it is; the bests start empty,
  // and the first new best replaces it. An empty path keeps the bests of
  // this run only.
  explicit ChallengeBests(std::string path);

  ChallengeBests(const ChallengeBests&) = delete;
  ChallengeBests& operator=(const ChallengeBests&) = delete;

  const std::string& path() const { return path_; }

  // The fewest steps the learner needed in challenge id, if it was ever
  // done. id must be a challenge id (isChallengeId).
  std::optional<int> best(const std::string& id) const;

  // Records that the learner did challenge id in steps (at least one). Only
  // fewer steps than the best so far make a new best, which is then written
  // at once, the whole file replaced in one step. When that write fails one
  // line on standard error says so, and the new best still holds for the rest
  // of the run.
  Recorded record(const std::string& id, int steps);

 private:
  void load();
  bool save() const;  // with lock_ held

  // Held by every public call, through the file write of a new best, so that
  // the file always holds the bests of the last write.
  mutable std::mutex lock_;
  const std::string path_;
  std::map<std::string, int> bests_;  // sorted by id, as the file is written
};

// Where the bests are kept: $XDG_STATE_HOME/lumo/retos when XDG_STATE_HOME is
// an absolute path, else $HOME/.local/state/lumo/retos (read at every call).
// Empty when neither variable gives one.
std::string challengeBestsPath();

// The ChallengeBests of challengeBestsPath() now, loaded on the first call
// that names that path (a program run each, when a process runs several);
// each is kept as long as the process, so a reference to it stays good.
ChallengeBests& challengeBests();

}  // namespace lumo
