#pragma once
// A breadth-first walk over every order of a step scenario's moves, on its
// plain model: each place reached once, nearest the start first, with one
// of the fewest move lists that reach it. A move that cannot be made there
// (a thread that sleeps or waits takes no step) is passed over; the
// model's place is all that decides what can follow.

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

namespace lumo {

template <typename Model, typename Move>
struct Reached {
  Model model;
  std::vector<Move> moves;
};

// move(model, m) makes move m on model, and says whether it could.
template <typename Model, typename Moves, typename MakeMove>
auto reachableFrom(const Model& start, const Moves& moves, MakeMove move) {
  using Move = typename Moves::value_type;
  std::vector<Reached<Model, Move>> reached{{start, {}}};
  std::set<decltype(start.place)> seen{start.place};
  for (std::size_t i = 0; i < reached.size(); ++i) {
    for (const Move m : moves) {
      Reached<Model, Move> child = reached[i];
      if (!move(child.model, m)) continue;
      child.moves.push_back(m);
      if (seen.insert(child.model.place).second) reached.push_back(std::move(child));
    }
  }
  return reached;
}

}  // namespace lumo
