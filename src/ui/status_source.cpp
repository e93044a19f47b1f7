/*
 * Holds an optional status source and samples it when bound and whenever its change count differs
 * from the last one seen; without a source, calls give empty or false.
 */
#include "ui/status_source.h"

namespace rt::ui {

StatusFeed::StatusFeed(StatusSource* source) : source_(source) {
  if (source_ == nullptr) return;
  // The count is taken before sampling, so a change during sample() shows as moved at the next
  // check.
  seen_ = source_->changeCount();
  source_->sample();
}

bool StatusFeed::sampleIfChanged() {
  if (source_ == nullptr) return false;
  const std::uint64_t changes = source_->changeCount();
  if (changes == seen_) return false;
  seen_ = changes;
  source_->sample();
  return true;
}

std::vector<ZoneText> StatusFeed::texts() const {
  return source_ != nullptr ? source_->texts() : std::vector<ZoneText>{};
}

ZoneText StatusFeed::notice() const {
  return source_ != nullptr ? source_->notice() : ZoneText{};
}

ZoneText StatusFeed::resting() const {
  return source_ != nullptr ? source_->resting() : ZoneText{};
}

}  // namespace rt::ui
