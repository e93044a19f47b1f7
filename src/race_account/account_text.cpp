/*
 * Turns a RowAccount into Spanish sentences for the row's account window: a heading, the origin of
 * each field's bytes, the steps that damaged the row, which threads shared the buffer and whether
 * they held QueueLock, and what the record cannot tell. accountLines and firstDamageLines both
 * build their body with addAccountBody, so fields, steps, conflict and limits always come in that
 * order. firstDamageLines tells the account as it stood at the first damage, then what has
 * happened since, and the present account only when presentChain is set. Thread number 0 is told
 * as a thread the record does not name.
 */
#include "race_account/account_text.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "shared_state/queue_record.h"
#include "step_race/step_race_view.h"

namespace lumo {

namespace {

// Digits per dot group in groupedNumber: 4211 becomes "4.211".
constexpr std::size_t kDigitsPerGroup = 3;

// The copier's pair count as a suffix, dot-grouped: pair 4211 gives " (su par 4.211)".
std::string pairOf(rt::Copier copier) {
  return " (su par " + groupedNumber(copier.pair) + ")";
}

std::string nameOf(std::uint32_t thread, const WhoIs& whoIs) {
  return thread == 0 ? "un hilo que el registro no nombra" : whoIs(thread).name;
}

// Reads the field from the account's provenance bytes, not from the live row, so it shows the
// bytes as the account holds them; field 0 is printed as a bare number, and every field past 1 is
// read as c2 and quoted.
std::string fieldValue(const RowAccount& account, std::size_t field) {
  const RecordFields fields = recordFields(
      std::span<const unsigned char, kRecordBytes>(account.provenance.bytes.data(), kRecordBytes));
  const std::string text = std::string(kFieldNames[field]) + " = ";
  switch (field) {
    case 0: return text + std::to_string(fields.c0);
    case 1: return text + "\"" + std::string(fields.c1) + "\"";
    default: return text + "\"" + std::string(fields.c2) + "\"";
  }
}

// "de la fila 12, copiado al buffer por AccesoInseguro 2 (su par 4.211)"
std::string copyText(int from, rt::Copier copier, const WhoIs& whoIs) {
  const std::string by = ", copiado al buffer por " + nameOf(copier.thread, whoIs) + pairOf(copier);
  // A source row of 0 is told as bytes placed in the buffer instead of copied from a row.
  if (from == 0) return "de bytes puestos en el buffer" + by;
  return "de la fila " + std::to_string(from) + by;
}

// ", escrito en la fila 37 por AccesoInseguro 1 (su par 9.874)"
std::string writeText(int into, rt::Copier writer, const WhoIs& whoIs) {
  return ", escrito en la fila " + std::to_string(into) + " por " + nameOf(writer.thread, whoIs) +
         pairOf(writer);
}

// Where a cell's bytes came from, as one phrase: from the row they were
// their own in, and when they reached this row later, the last hop too.
// Told as far as the account reaches: a first damage only the last hop.
std::string originText(const RowAccount& account, std::size_t cell, const WhoIs& whoIs) {
  const rt::RowProvenance& row = account.provenance;
  const rt::RowCellOrigin& origin = row.origins[cell];
  // If either the write or the buffer copy is unrecorded, no origin can be told, so the whole
  // phrase is replaced.
  if (!origin.recorded || !origin.carried.recorded) return "el registro no dice de dónde vino";
  const rt::BufferCellOrigin& carried = origin.carried;
  // Only a Whole account looks up an earlier hop; for any other reach the arrival is skipped and
  // only the last hop is told.
  if (const std::optional<rt::Arrival> arrival =
          account.reach == Reach::Whole ? hoppedArrival(row, cell) : std::nullopt) {
    // When the last hop started from a row other than the one the bytes first arrived in, they
    // passed through other rows in between, and the phrase says so.
    return copyText(arrival->from, arrival->copier, whoIs) +
           writeText(arrival->into, arrival->writer, whoIs) + "; luego" +
           (carried.row == arrival->into ? "" : ", tras pasar por otras filas,") + " de la fila " +
           std::to_string(carried.row) + " a esta, copiado al buffer por " +
           nameOf(carried.copier.thread, whoIs) + pairOf(carried.copier) + " y escrito por " +
           nameOf(origin.writer.thread, whoIs) + pairOf(origin.writer);
  }
  // Bytes carried from this very row back into it are told as its own.
  if (carried.row == row.row) return "de la propia fila";
  return copyText(carried.row, carried.copier, whoIs) + writeText(row.row, origin.writer, whoIs);
}

// For a field told only to its last hop, from a row that was itself
// damaged then: "; la fila 12 ya estaba dañada: tenía el C0 de la fila 80".
std::string damagedSource(const RowAccount& account, std::size_t field, int source) {
  // Only an account that reaches just the last write-back needs this note; a whole account tells
  // the earlier hops itself.
  if (account.reach != Reach::LastWriteBack) return "";
  const int owner = ownerOfField(account.provenance.bytes, field);
  // Nothing to add when no source row is known, the source is this row, or the field's bytes still
  // belonged to the source. Example: row 37 took its C0 from row 12 while row 12 held row 80's C0,
  // so source 12 and owner 80 give "; la fila 12 ya estaba dañada: tenía el C0 de la fila 80".
  if (source < 1 || source == account.provenance.row || owner == source) return "";
  const std::string text = "; la fila " + std::to_string(source) + " ya estaba dañada";
  // With owner 0 no owning row is named, so the sentence stops after the damage.
  if (owner == 0) return text;
  return text + ": tenía el " + std::string(kFieldNames[field]) + " de la fila " +
         std::to_string(owner);
}

// A field's line, or, when its cells came from different places, the
// field's line and one line per run of cells that came from the same one.
void addFieldLines(const RowAccount& account, std::size_t field, const WhoIs& whoIs,
                   std::vector<std::string>& lines) {
  const rt::RowProvenance& row = account.provenance;
  // Cells next to each other that share one origin phrase; first and last are inclusive byte
  // offsets inside the record.
  struct Run {
    std::size_t first, last;
    std::string origin;
  };
  std::vector<Run> runs;
  // A cell of the row's own bytes that the field's source row has too
  // (padding, a shared prefix) tells nothing apart from the rest.
  const int source = fieldSources(account)[field];
  // The whole field came from one row other than this one.
  const bool fromOneOther = source > 0 && source != row.row;
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    const rt::CellSpan span = row.cells[c];
    if (fieldAt(span.offset) != field) continue;
    if (fromOneOther && holdsOwnBytes(row, c) && holdsOwnBytesOf(row, c, source)) continue;
    std::string origin =
        holdsOwnBytes(row, c) ? "sus propios bytes" : originText(account, c, whoIs);
    // A cell whose phrase matches the previous run extends that run; a phrase that comes back
    // after a different one starts a new run. Example: cells at bytes 4-7 and 8-11, both from row
    // 12, make one run 4-11.
    if (!runs.empty() && runs.back().origin == origin)
      runs.back().last = span.offset + span.bytes - 1;
    else
      runs.push_back({span.offset, span.offset + span.bytes - 1, std::move(origin)});
  }
  const std::string value = fieldValue(account, field);
  // One run means one origin for the whole field: a single line, with the note on a damaged
  // source.
  if (runs.size() == 1) {
    lines.push_back(value + ": " + runs.front().origin + damagedSource(account, field, source));
    return;
  }
  // Several origins: a header line, then one indented line per run giving its byte range.
  lines.push_back(value + ": de varios sitios, por partes:");
  for (const Run& run : runs)
    lines.push_back("    bytes " + std::to_string(run.first) + "-" + std::to_string(run.last) +
                    ": " + run.origin);
}

// "intacta: cada campo es suyo", and so on: what a row's state means.
std::string stateMeaning(RowState state) {
  switch (state) {
    case RowState::Own: return "intacta: cada campo es suyo.";
    case RowState::Overwritten: return "alterada: tiene el registro entero de otra fila.";
    case RowState::Torn: return "rota: sus bytes vienen de registros distintos.";
  }
  // Reached only for a value outside the three states; the meaning is then empty.
  return {};
}

std::string stateText(const RowAccount& account) {
  return "La fila " + std::to_string(account.provenance.row) + " está " +
         stateMeaning(account.state);
}

// The row's fields as they read: "C0 = 72, C1 = "Test 18", C2 = "TEST 12"".
std::string valuesText(const RowAccount& account) {
  std::string text;
  for (std::size_t field = 0; field < kStepFields; ++field)
    text += (field > 0 ? ", " : "") + fieldValue(account, field);
  return text;
}

void addSteps(const RowAccount& account, const WhoIs& whoIs, std::vector<std::string>& lines) {
  // No steps, no section: not even the blank separator line is added.
  if (account.steps.empty()) return;
  lines.push_back("");
  lines.push_back("Los pasos que la dañaron:");
  for (std::size_t i = 0; i < account.steps.size(); ++i) {
    const AccountStep& step = account.steps[i];
    std::string who = nameOf(step.by.thread, whoIs);
    // The unnamed phrase opens the sentence, so its first letter is raised; an unnamed step also
    // gets no pair suffix.
    if (step.by.thread == 0) who[0] = 'U';
    lines.push_back(std::to_string(i + 1) + ". " + stepSentence(who, step.line, step.row) +
                    (step.by.thread == 0 ? "" : pairOf(step.by)));
  }
  lines.push_back(
      "Los pasos de campos distintos pudieron alternarse de otro modo; los de cada "
      "campo, no.");
}

// "tenía", or "tenían" for more than one.
std::string had(const std::vector<std::string>& names) {
  return names.size() > 1 ? " tenían" : " tenía";
}

void addConflict(const RowAccount& account, const WhoIs& whoIs, std::vector<std::string>& lines) {
  // An account with no threads adds no conflict lines.
  if (account.threads.empty()) return;
  std::vector<std::string> all, locked, unlocked;
  bool unnamed = false;
  for (std::uint32_t thread : account.threads) {
    // Thread 0 cannot be sorted into locked or unlocked, so it joins only the full list and sets
    // unnamed.
    if (thread == 0) {
      unnamed = true;
      all.push_back("otro hilo que el registro no nombra");
      continue;
    }
    const Who who = whoIs(thread);
    all.push_back(who.name);
    (who.takesQueueLock ? locked : unlocked).push_back(who.name);
  }
  lines.push_back("");
  // A single thread in the record is no conflict: that is said and nothing more.
  if (all.size() == 1) {
    lines.push_back("El conflicto: solo " + all.front() + " aparece en el registro de esta fila.");
    return;
  }
  std::string conflict = "El conflicto: " + listed(all) + " usaron el buffer compartido a la vez";
  // No named thread took QueueLock; with an unnamed thread present, only the named ones can be
  // said to lack it, otherwise none had it.
  if (locked.empty()) {
    lines.push_back(conflict +
                    (unnamed ? "; " + listed(unlocked) + " no" + had(unlocked) + " QueueLock."
                             : "; ninguno tenía QueueLock."));
    lines.push_back("Con QueueLock alrededor de cada par, este orden no es posible");
    return;
  }
  // Some threads took the lock: they are named first, then those that did not, each of those with
  // a line saying the lock protects only those who take it.
  conflict += "; " + listed(locked) + had(locked) + " QueueLock";
  lines.push_back(conflict + (unlocked.empty() ? "." : ", " + listed(unlocked) + " no."));
  for (const std::string& name : unlocked)
    lines.push_back(name + " no tomó QueueLock: el cerrojo solo protege a quien lo toma");
}

// What the bytes alone still tell of a field the record cannot trace.
std::string bytesTell(const AccountLimit& limit, int row) {
  // A holdsOwnOf of 0 adds nothing; this row gives "los suyos propios", and any other row is
  // named.
  if (limit.holdsOwnOf == 0) return "";
  if (limit.holdsOwnOf == row) return "; sus bytes son los suyos propios";
  return "; sus bytes son los de la fila " + std::to_string(limit.holdsOwnOf);
}

void addLimits(const RowAccount& account, std::vector<std::string>& lines) {
  if (account.limits.empty()) return;
  const int row = account.provenance.row;
  lines.push_back("");
  lines.push_back("Lo que el registro no dice:");
  for (const AccountLimit& limit : account.limits) {
    const std::string field = std::string(kFieldNames[limit.field]) + ": ";
    if (limit.what == Unknowable::Hops) {
      lines.push_back(field + "llegó a la fila " + std::to_string(limit.row) +
                      " y pasó por otras filas antes de la fila " + std::to_string(limit.via) +
                      "; esos pasos no constan");
    } else if (limit.what == Unknowable::NotRecorded) {
      lines.push_back(field +
                      "no consta de dónde vino: se escribió mientras no se registraba el origen, o "
                      "dos copias se cruzaron en él" +
                      bytesTell(limit, row));
    } else if (limit.row == row) {
      lines.push_back(field +
                      "vino de la propia fila cuando ya estaba dañada; lo que la dañó antes no "
                      "consta" +
                      bytesTell(limit, row));
    } else {
      lines.push_back(field + "vino de la fila " + std::to_string(limit.row) +
                      " cuando esta ya estaba dañada; lo que la dañó antes no consta" +
                      bytesTell(limit, row));
    }
  }
}

}  // namespace

// Joins names in Spanish: {"A","B","C"} gives "A, B y C"; one name stands alone and an empty list
// gives "".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " y " : ", ";
    text += names[i];
  }
  return text;
}

std::string accountCaption(int row) {
  return "Fila " + std::to_string(row);
}

// A dot goes before each digit whose count of remaining digits is a multiple of three, never
// before the first. Example: 1234567 has 7 digits, so dots go before index 1 (6 left) and index 4
// (3 left), giving "1.234.567".
std::string groupedNumber(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % kDigitsPerGroup == 0) grouped += '.';
    grouped += digits[i];
  }
  return grouped;
}

namespace {

// Every line of an account after its first: fields, steps, conflict, limits.
void addAccountBody(const RowAccount& account, const WhoIs& whoIs,
                    std::vector<std::string>& lines) {
  for (std::size_t field = 0; field < kStepFields; ++field)
    addFieldLines(account, field, whoIs, lines);
  addSteps(account, whoIs, lines);
  addConflict(account, whoIs, lines);
  addLimits(account, lines);
}

// "Primer daño, a los 31 ms del llenado: AccesoInseguro 1 y AccesoInseguro
// 2 usaron el buffer a la vez".
std::string rewritesLine(std::uint64_t rewrites) {
  // Zero and one are told in words; larger counts are dot-grouped, so 4211 gives "Se ha reescrito
  // 4.211 veces.".
  if (rewrites == 0) return "No se ha reescrito.";
  if (rewrites == 1) return "Se ha reescrito una vez.";
  return "Se ha reescrito " + groupedNumber(rewrites) + " veces.";
}

std::string firstDamageHeading(const FirstDamageTold& told, const WhoIs& whoIs) {
  std::vector<std::string> names;
  // The names come from the account at the first damage, not from the row now.
  for (std::uint32_t thread : told.then.threads) names.push_back(nameOf(thread, whoIs));
  // A negative time since the refill is clamped to 0 ms before the cast to unsigned, so it cannot
  // wrap into a huge number.
  const std::string when = "Primer daño, a los " +
                           groupedNumber(static_cast<std::uint64_t>(
                               std::max<std::int64_t>(told.first.sinceRefill.count(), 0))) +
                           " ms del llenado";
  // No threads: only the time; one thread: it is said to be alone in the record; more: all are
  // listed as sharing the buffer.
  if (names.empty()) return when;
  if (names.size() == 1) return when + ": solo " + names.front() + " aparece en el registro";
  return when + ": " + listed(names) + " usaron el buffer a la vez";
}

}  // namespace

std::vector<std::string> accountLines(const RowAccount& account, const WhoIs& whoIs) {
  std::vector<std::string> lines{stateText(account)};
  addAccountBody(account, whoIs, lines);
  return lines;
}

// The heading and the state come from the account at the first damage; the present row is told
// only after "Desde entonces".
std::vector<std::string> firstDamageLines(const FirstDamageTold& told, const WhoIs& whoIs) {
  std::vector<std::string> lines{firstDamageHeading(told, whoIs),
                                 "Quedó " + stateMeaning(told.then.state)};
  addAccountBody(told.then, whoIs, lines);
  lines.push_back("");
  lines.push_back("Desde entonces:");
  lines.push_back(rewritesLine(told.rewrites));
  // The whole record's bytes are compared, so a row rewritten many times with the same bytes still
  // reads as unchanged.
  if (told.now.provenance.bytes == told.then.provenance.bytes)
    lines.push_back("Sus bytes siguen como quedaron.");
  else
    lines.push_back("Ahora tiene " + valuesText(told.now) + ": está " +
                    stateMeaning(told.now.state));
  // Without presentChain the present account is not told; a closing line points to the viewer's
  // recording switch instead.
  if (!told.presentChain) {
    lines.push_back(
        "\"Registrar origen\" en Global Queue cuenta de dónde viene lo que tiene ahora.");
    return lines;
  }
  lines.push_back("");
  lines.push_back("Lo que tiene ahora, según el registro:");
  addAccountBody(told.now, whoIs, lines);
  return lines;
}

// The row's account window puts this line first only when the row has no first damage and is not
// damaged now.
std::string noFirstDamageLine(int row) {
  return "La fila " + std::to_string(row) + " no se ha dañado desde el último llenado.";
}

}  // namespace lumo
