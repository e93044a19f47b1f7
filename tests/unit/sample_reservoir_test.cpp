// lumo_load's reservoir: all of a short stream, and of a long one a sample
// that stays within its room and draws from the whole stream, not its start.

#include "load/sample_reservoir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(SampleReservoir, KeepsAShortStreamWholeAndInOrder) {
  load::SampleReservoir reservoir(4);
  for (const double value : {3.0, 1.0, 2.0}) reservoir.add(value);
  EXPECT_EQ(reservoir.samples(), (std::vector<double>{3.0, 1.0, 2.0}));
}

TEST(SampleReservoir, SamplesTheWholeOfALongStreamInItsRoom) {
  constexpr std::size_t kRoom = 4096;
  constexpr int kValues = 1'000'000;
  load::SampleReservoir reservoir(kRoom);
  for (int value = 0; value < kValues; ++value) reservoir.add(value);
  ASSERT_EQ(reservoir.samples().size(), kRoom);
  std::vector<double> kept = reservoir.samples();
  // A uniform sample of 0..999,999: its median is near 500,000 (its spread
  // is about 8,000 at this size); the stream's start alone would give 2,048.
  const auto middle = kept.begin() + static_cast<long>(kept.size() / 2);
  std::nth_element(kept.begin(), middle, kept.end());
  EXPECT_NEAR(*middle, kValues / 2, 50'000);
  // And its last tenth is drawn from too.
  const auto late = std::count_if(kept.begin(), kept.end(), [](double v) { return v >= 900'000; });
  EXPECT_NEAR(static_cast<double>(late), kRoom / 10.0, kRoom / 40.0);
}

}  // namespace
