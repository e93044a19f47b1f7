#pragma once
// Programs that keep a processor busy each beside a run, as a user's
// compiler or browser does: children of lumo_load, of the same user and
// niceness, that spin until the run ends, or until lumo_load itself dies.

#include <sys/types.h>

#include <vector>

namespace load {

class BusyPrograms {
 public:
  // Starts count children. Call it before any thread starts: a child of a
  // forked threaded program may only spin and end.
  explicit BusyPrograms(int count);
  // Ends the children and waits for them.
  ~BusyPrograms();
  BusyPrograms(const BusyPrograms&) = delete;
  BusyPrograms& operator=(const BusyPrograms&) = delete;

  int count() const { return static_cast<int>(children_.size()); }

 private:
  std::vector<pid_t> children_;
};

}  // namespace load
