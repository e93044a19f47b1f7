// What the producer-consumer lesson's window shows: the buffer's slots and
// count, the conditions in use, each thread's line (a thread whose state
// says it sleeps but that no condition holds any more was woken and waits
// for the lock), its items, a mark on a thread that committed a fault, and
// the fault named last; and the faults' sentences.

#include "condition/buffer_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo {
namespace {

std::vector<std::string> texts(const std::vector<ShownLine>& lines) {
  std::vector<std::string> result;
  for (const ShownLine& line : lines) result.push_back(line.text);
  return result;
}

TEST(BufferLines, TheBufferTheConditionsAndEachThreadWithWhatItDoes) {
  const BufferPicture buffer{
      .capacity = 4, .count = 2, .items = {7, 8, 0, 0}, .oneCondition = false};
  const std::vector<BufferThread> threads{
      {.number = 11, .name = "Productor 1", .state = BufferThreadState::Inside, .moved = 8},
      {.number = 12,
       .name = "Consumidor 2",
       .state = BufferThreadState::AsleepForItems,
       .moved = 1},
      {.number = 13,
       .name = "Consumidor con if 3",
       .state = BufferThreadState::AsleepForItems,
       .fault = "Consumidor con if 3 tomó de un buffer vacío",
       .moved = 5},
  };
  const BufferNews news{.changes = 1,
                        .last = emptyTakeFault({.number = 13, .name = "Consumidor con if 3"})};
  const auto lines = bufferLines(buffer, threads, {12}, news);
  EXPECT_EQ(texts(lines), (std::vector<std::string>{
                              "Buffer: 2 de 4: [7] [8] [ ] [ ]",
                              "Dos condiciones: hay sitio y hay elementos",
                              "Productor 1: tiene el cerrojo; 8 elementos",
                              "Consumidor 2: duerme en hay elementos; 1 elemento",
                              "Consumidor con if 3: despertado, espera el cerrojo; 5 elementos",
                              "Último fallo: Consumidor con if 3 tomó de un buffer vacío",
                          }));
  EXPECT_EQ(lines[3].mark, rt::ui::LineMark{});
  EXPECT_EQ(lines[4].mark.tone, rt::ui::LineTone::Alert);
  EXPECT_EQ(lines[5].mark.tone, rt::ui::LineTone::Alert);
}

TEST(BufferLines, WithOneConditionItsOneSlotAndItemsBeyondItShow) {
  // The check button was checked with three items in the buffer.
  const BufferPicture buffer{
      .capacity = 1, .count = 3, .items = {4, 5, 6, 0}, .oneCondition = true};
  const std::vector<BufferThread> threads{
      {.number = 2, .name = "Productor 1", .state = BufferThreadState::AsleepForRoom}};
  EXPECT_EQ(
      texts(bufferLines(buffer, threads, {2}, {})),
      (std::vector<std::string>{"Buffer: 3 de 1: [4] [5] [6]", "Una condición para las dos esperas",
                                "Productor 1: duerme en condición; 0 elementos"}));
}

TEST(BufferFaults, EachFaultNamesItsThreadsInShortAndAtLength) {
  const BufferThread producer{.number = 1, .name = "Productor 1", .producer = true};
  const BufferThread consumer{.number = 2, .name = "Consumidor sin cerrojo 2"};
  const BufferFault lost = lostWakeUpFault(1, consumer);
  EXPECT_EQ(lost.headline, "Aviso perdido");
  EXPECT_EQ(lost.text, "Aviso perdido: hay 1 elemento y Consumidor sin cerrojo 2 duerme");
  EXPECT_EQ(lost.threads, (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(lostWakeUpFault(3, consumer).text,
            "Aviso perdido: hay 3 elementos y Consumidor sin cerrojo 2 duerme");
  const BufferFault asleep = allAsleepFault({producer, consumer});
  EXPECT_EQ(asleep.headline, "Todos duermen");
  EXPECT_EQ(asleep.text,
            "Todos duermen: nadie puede despertarlos (Productor 1, Consumidor sin cerrojo 2)");
  EXPECT_EQ(asleep.threads, (std::vector<std::uint32_t>{1, 2}));
}

}  // namespace
}  // namespace lumo
