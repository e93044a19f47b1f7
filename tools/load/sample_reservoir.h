#pragma once
// A uniform sample of at most a fixed number of values out of a stream of
// any length, in memory fixed from the start: a run of an hour takes the
// median of its round trips without keeping every one, and would otherwise
// grow the very memory it measures. Exact while the stream fits.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "runtime/basics/contract.h"

namespace load {

class SampleReservoir {
 public:
  explicit SampleReservoir(std::size_t capacity) : capacity_(capacity) {
    rt::expects(capacity > 0, "a reservoir needs room for a value");
    samples_.reserve(capacity);
  }

  // Every value seen so far is in the sample with the same chance.
  void add(double value) {
    ++seen_;
    if (samples_.size() < capacity_) {
      samples_.push_back(value);
      return;
    }
    const std::uint64_t slot = std::uniform_int_distribution<std::uint64_t>(0, seen_ - 1)(random_);
    if (slot < capacity_) samples_[static_cast<std::size_t>(slot)] = value;
  }

  const std::vector<double>& samples() const { return samples_; }

 private:
  // Fixed, so that two runs of the same values keep the same sample.
  static constexpr std::uint64_t kSeed = 1;

  const std::size_t capacity_;
  std::vector<double> samples_;
  std::uint64_t seen_ = 0;
  std::mt19937_64 random_{kSeed};
};

}  // namespace load
