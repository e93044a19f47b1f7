#pragma once
// The steps and values the program keeps although nothing comes of them.
// Each stands at a fixed point of the program's shape, where a later program
// would hang work, so it is kept rather than left out; here it says why it
// does nothing now. Nothing else in the program is a placeholder.
//
// - TextMatcher: the class library's fuzzy text matcher. Start-up configures
//   it (option 1: ignore letter case; option 2: whole words only) and stops
//   it; nothing ever asks it for a match, so it keeps its options only.
// - copyFieldsBack(): a window manager's update step copies its controls
//   back into the records they are bound to; no control is bound to one.
// - setAlertKeys(): a window manager sets its window's alert keys once
//   opened; the program defines none.
// - A thread's request and response (thread_values.h): a window manager
//   takes the request over and the thread's response receives the last
//   procedure's result, but no thread is started with a request and nothing
//   reads a response once the procedure has returned.

#include <map>

namespace rt {

class TextMatcher {
 public:
  static constexpr int kIgnoreCase = 1;
  static constexpr int kWholeWords = 2;

  void init() { options_.clear(); }
  void setOption(int option, int value) { options_[option] = value; }
  int option(int option) const {
    const auto found = options_.find(option);
    return found == options_.end() ? 0 : found->second;
  }
  void stop() {}

 private:
  std::map<int, int> options_;
};

inline void copyFieldsBack() {}
inline void setAlertKeys() {}

}  // namespace rt
