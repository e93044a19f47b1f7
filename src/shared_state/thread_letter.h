#pragma once
// The threads of a step scenario, by the letters the learner presses for
// them ("Paso &A"). Numbered from 1, as locks number their holders and the
// wait-for graph its threads; one enum for every scenario.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lumo {

enum class ThreadLetter : std::uint32_t { A = 1, B = 2, C = 3 };
// The threads of the scenarios of two; a scenario of three adds C.
inline constexpr std::array kThreadLetters{ThreadLetter::A, ThreadLetter::B};
inline constexpr std::array kThreeThreadLetters{ThreadLetter::A, ThreadLetter::B, ThreadLetter::C};

// Where a thread's own things are kept in an array of its scenario's letters.
inline std::size_t slotOf(ThreadLetter thread) {
  return static_cast<std::size_t>(thread) - 1;
}

// The other of a two-thread scenario.
inline ThreadLetter otherThread(ThreadLetter thread) {
  return thread == ThreadLetter::A ? ThreadLetter::B : ThreadLetter::A;
}

// "A", "B".
inline std::string letterName(ThreadLetter thread) {
  return std::string(1, static_cast<char>('A' + slotOf(thread)));
}

}  // namespace lumo
