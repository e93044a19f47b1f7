/*
 * Turns RaceCounts into the status bar's three zones: the writers by kind, the damaged rows out of
 * all rows with the time of the first damage, and the torn rows. Each zone always carries its
 * description; the texts stay blank while no damage has been counted. elapsed shortens a duration
 * so that it fits its zone.
 */
#include "frame_status/race_status.h"

#include <cstdio>
#include <string>

namespace lumo {
namespace {

const char* const kWritersDescription =
    "Escritores abiertos: Seg. con sección crítica, Inseg. sin ella";
const char* const kDamagedDescription =
    "Filas dañadas (alteradas o rotas) de las filas de la cola, y cuándo se vio la primera "
    "tras el último llenado";
const char* const kTornDescription =
    "Filas rotas: con campos de registros distintos o bytes mezclados";

using Tenths = std::chrono::duration<long long, std::deci>;

// Under a hundred seconds in tenths ("0,8 s"), then in whole minutes, then
// in whole hours, so that the text keeps within its zone.
constexpr Tenths kTenthsUpTo = std::chrono::seconds(100);
constexpr auto kMinutesUpTo = std::chrono::minutes(100);

// For example, 0.84 s rounds to 8 tenths and gives "0,8 s". 99.96 s rounds to 1000 tenths, which
// is not under 1000, so it falls through to minutes and truncates to "1 min".
std::string elapsed(std::chrono::steady_clock::duration after) {
  using namespace std::chrono;
  const long long tenths = round<Tenths>(after).count();
  if (tenths < kTenthsUpTo.count())
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " s";
  // Minutes and hours are truncated, not rounded: 330 s gives "5 min" and 150 min gives "2 h".
  if (after < kMinutesUpTo) return std::to_string(duration_cast<minutes>(after).count()) + " min";
  return std::to_string(duration_cast<hours>(after).count()) + " h";
}

}  // namespace

std::vector<rt::ui::ZoneText> raceStatusTexts(const RaceCounts& counts) {
  std::vector<rt::ui::ZoneText> zones = {
      {"", kWritersDescription}, {"", kDamagedDescription}, {"", kTornDescription}};
  // Before the queue's first fill, only the descriptions are returned, so no zone shows a zero
  // that was never counted.
  if (!counts.damage) return zones;
  const QueueDamage& damage = *counts.damage;
  zones[0].text = "Seg. " + std::to_string(counts.writers.locked) + "  Inseg. " +
                  std::to_string(counts.writers.unlocked);
  zones[1].text =
      "Alteradas " + std::to_string(damage.damaged()) + "/" + std::to_string(damage.rows);
  // The suffix is added only when some row is damaged and the time of its first sighting is known.
  if (damage.damaged() > 0 && counts.firstDamage)
    zones[1].text += " (1a: " + elapsed(*counts.firstDamage) + ")";
  zones[2].text = "Rotas " + std::to_string(damage.torn);
  return zones;
}

}  // namespace lumo
