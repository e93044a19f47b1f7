#pragma once
// What a learner reads of a row's account, in Spanish, decided once for
// both window layers: the row, field by field and where a field is mixed
// cell by cell; the steps that damaged it, told in the step race's own
// sentences; the conflict in one line with its hint; and what the record
// cannot tell. A row's first damage leads, with what became of it since.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "race_account/row_account.h"
#include "shared_state/first_damage.h"

namespace lumo {

// A thread as the account names it, and whether it takes QueueLock around
// its pairs.
struct Who {
  std::string name;
  bool takesQueueLock = false;
};
using WhoIs = std::function<Who(std::uint32_t thread)>;

// "A", "A y B", "A, B y C".
std::string listed(const std::vector<std::string>& names);
// "Fila 37": the account window's caption.
std::string accountCaption(int row);
// "4.211": pair numbers as a Spanish reader groups digits.
std::string groupedNumber(std::uint64_t n);
// The row's account as it stands now.
std::vector<std::string> accountLines(const RowAccount& account, const WhoIs& whoIs);

// A row's first damage and what became of it: "Primer daño", told from
// then (the account of first.provenance), and "Desde entonces", how often
// the row was written back since and what it holds now; with presentChain,
// now's own account below.
struct FirstDamageTold {
  const FirstDamage& first;
  const RowAccount& then;
  const RowAccount& now;
  std::uint64_t rewrites = 0;  // the row's write-backs since
  bool presentChain = false;
};
std::vector<std::string> firstDamageLines(const FirstDamageTold& told, const WhoIs& whoIs);
// What a row with no first damage since the refill opens with.
std::string noFirstDamageLine(int row);

}  // namespace lumo
