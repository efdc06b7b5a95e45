// The events waiting for delivery. The module's text arguments are valid only
// during NotifyEvent, so the queue keeps its own copies and hands out
// pointers into them when the event is delivered.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace host {

struct QueuedEvent {
  int code = 0;
  std::intptr_t first = 0;
  std::intptr_t second = 0;
  int flag = 0;
  // Copies of the wide-string arguments of the codes that carry text; empty
  // for the other codes and for a null argument.
  std::optional<std::wstring> firstText;
  std::optional<std::wstring> secondText;

  // The arguments to deliver: pointers into the copies where there are copies.
  // Valid while this object lives and is not moved.
  std::intptr_t FirstArgument() const;
  std::intptr_t SecondArgument() const;
};

// Takes copies of the text arguments at once.
QueuedEvent CaptureEvent(int code, std::intptr_t first, std::intptr_t second, int flag);

// First in, first out. Pushing may happen on any thread; popping is for the
// delivering (main) thread.
class EventQueue {
 public:
  // True when the queue was empty before, so whoever delivers needs waking.
  bool Push(QueuedEvent event);
  std::optional<QueuedEvent> Pop();
  bool Empty() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<QueuedEvent> events_;
};

}  // namespace host
