/*
 * Keeps the lesson's bounded buffer as a queue packed at the front of atomic slots: put appends at
 * count, and take returns slot 0 and shifts every later item down one slot. The predicates, put,
 * take, sleep and notify run inside lock_, while countWithoutLock, picture, conditions and
 * sleeping only read the atomics and the sleeper lists, so they can be called from anywhere. The
 * capacity and the condition a wait or notify uses both follow oneCondition_, which
 * useOneCondition changes under the lock before waking every sleeper to look again.
 */
#include "condition/condition_buffer.h"

#include "runtime/basics/contract.h"
#include "runtime/capture/captured_condition.h"
#include "runtime/capture/thread_capture.h"

namespace lumo {

bool ConditionBuffer::full() const {
  // Uses >= rather than ==: after a switch to one condition while, say, 3 items are held, capacity
  // drops to 1 and full stays true until consumers bring count below 1.
  return count_.load(std::memory_order_relaxed) >= capacity();
}

bool ConditionBuffer::empty() const {
  return count_.load(std::memory_order_relaxed) == 0;
}

void ConditionBuffer::put(int item) {
  const int count = count_.load(std::memory_order_relaxed);
  // Checked against kBufferSlots, the size of items_, rather than capacity(), so this guards the
  // array itself; keeping to capacity is left to full().
  rt::expects(count < kBufferSlots, "an item is put only where there is a slot for it");
  items_[static_cast<std::size_t>(count)].store(item, std::memory_order_relaxed);
  count_.store(count + 1, std::memory_order_relaxed);
}

std::optional<int> ConditionBuffer::take() {
  const int count = count_.load(std::memory_order_relaxed);
  if (count == 0) return std::nullopt;
  const int item = items_[0].load(std::memory_order_relaxed);
  // Example: count 3 holding 7, 8, 9 returns 7 and leaves 8, 9 in the first two slots.
  for (int slot = 1; slot < count; ++slot)
    items_[static_cast<std::size_t>(slot - 1)].store(
        items_[static_cast<std::size_t>(slot)].load(std::memory_order_relaxed),
        std::memory_order_relaxed);
  // Zeroes the slot left behind, so picture() shows 0 in every slot past count.
  items_[static_cast<std::size_t>(count - 1)].store(0, std::memory_order_relaxed);
  count_.store(count - 1, std::memory_order_relaxed);
  return item;
}

bool ConditionBuffer::sleep(BufferWait what, const rt::ConditionVariable::GiveUp* giveUp) {
  // capturedWait reports whether the wait was given up; a true result therefore means the thread
  // was woken and holds the lock again.
  return !rt::capture::capturedWait(conditionFor(what), lock_, giveUp).gaveUp;
}

void ConditionBuffer::notify(BufferWait what) {
  rt::capture::capturedNotifyOne(conditionFor(what));
}

int ConditionBuffer::countWithoutLock() const {
  return count_.load(std::memory_order_relaxed);
}

BufferPicture ConditionBuffer::picture() const {
  BufferPicture picture{.capacity = capacity(),
                        .count = count_.load(std::memory_order_relaxed),
                        .items = {},
                        .oneCondition = oneCondition()};
  for (std::size_t slot = 0; slot < picture.items.size(); ++slot)
    picture.items[slot] = items_[slot].load(std::memory_order_relaxed);
  return picture;
}

std::vector<ConditionLine> ConditionBuffer::conditions() const {
  // With one condition the monitor gets a single line, named as the shared "Items" wait.
  if (oneCondition())
    return {{conditionName(BufferWait::Items, true), sharedCondition_.sleepers()}};
  return {{conditionName(BufferWait::Room, false), roomCondition_.sleepers()},
          {conditionName(BufferWait::Items, false), itemsCondition_.sleepers()}};
}

int ConditionBuffer::sleeping() const {
  // Adds up all three conditions whatever the mode, so sleepers left on a condition the current
  // mode does not use still count.
  return static_cast<int>(roomCondition_.sleepers().size() + itemsCondition_.sleepers().size() +
                          sharedCondition_.sleepers().size());
}

void ConditionBuffer::useOneCondition(bool one) {
  // Changing the mode under the lock keeps a thread inside the lock from seeing two rules at once;
  // notifying all three wakes even sleepers on a condition the new mode stops using, so they
  // retake the lock and choose again through conditionFor.
  lock_.enter(rt::capture::thisThread().number());
  oneCondition_.store(one, std::memory_order_relaxed);
  for (rt::ConditionVariable* condition : {&roomCondition_, &itemsCondition_, &sharedCondition_})
    rt::capture::capturedNotifyAll(*condition);
  lock_.leave();
}

void ConditionBuffer::reset() {
  rt::expects(sleeping() == 0 && lock_.holder() == 0 && lock_.queued() == 0,
              "the buffer is reset with none of the lesson's threads running");
  oneCondition_.store(false, std::memory_order_relaxed);
  count_.store(0, std::memory_order_relaxed);
  for (std::atomic<int>& item : items_) item.store(0, std::memory_order_relaxed);
}

rt::ConditionVariable& ConditionBuffer::conditionFor(BufferWait what) {
  if (oneCondition()) return sharedCondition_;
  return what == BufferWait::Room ? roomCondition_ : itemsCondition_;
}

int ConditionBuffer::capacity() const {
  return oneCondition() ? kOneConditionSlots : kBufferSlots;
}

ConditionBuffer& conditionBuffer() {
  // A function-local static: one buffer for the whole program, built on the first call.
  static ConditionBuffer buffer;
  return buffer;
}

std::string conditionName(BufferWait what, bool oneCondition) {
  if (oneCondition) return "condición";
  return what == BufferWait::Room ? "hay sitio" : "hay elementos";
}

}  // namespace lumo
