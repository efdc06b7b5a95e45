/*
 * Captures an event's arguments, copying the text for codes that carry it, and keeps the events in
 * a mutex-guarded deque. The copy is made while the caller's strings are still valid; delivery
 * later gets pointers into the copies.
 */
#include "core/event_queue.h"

#include <utility>

#include "qlm/events.h"

namespace host {
namespace {

std::optional<std::wstring> CopyText(std::intptr_t argument) {
  const auto* text = reinterpret_cast<const wchar_t*>(argument);
  if (text == nullptr) return std::nullopt;
  return std::wstring(text);
}

std::intptr_t ArgumentOf(const std::optional<std::wstring>& text, std::intptr_t original) {
  // The pointer is taken at delivery, not at capture: moving a short std::wstring can move its
  // characters, and an earlier c_str() would dangle.
  return text ? reinterpret_cast<std::intptr_t>(text->c_str()) : original;
}

}  // namespace

std::intptr_t QueuedEvent::FirstArgument() const { return ArgumentOf(firstText, first); }
std::intptr_t QueuedEvent::SecondArgument() const { return ArgumentOf(secondText, second); }

QueuedEvent CaptureEvent(int code, std::intptr_t first, std::intptr_t second, int flag) {
  QueuedEvent event{code, first, second, flag, std::nullopt, std::nullopt};
  if (qlm::EventCarriesText(code)) {
    event.firstText = CopyText(first);
    event.secondText = CopyText(second);
  }
  return event;
}

bool EventQueue::Push(QueuedEvent event) {
  std::lock_guard lock(mutex_);
  // Read under the same lock as the push, so of two threads posting to an empty queue just one
  // sees true.
  bool wasEmpty = events_.empty();
  events_.push_back(std::move(event));
  return wasEmpty;
}

std::optional<QueuedEvent> EventQueue::Pop() {
  std::lock_guard lock(mutex_);
  if (events_.empty()) return std::nullopt;
  QueuedEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

bool EventQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return events_.empty();
}

void EventQueue::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

}  // namespace host
