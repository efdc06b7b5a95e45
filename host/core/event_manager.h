// The service "core_eventmagr". Events are queued when they are posted and
// delivered later by Drain() on the main thread, so a handler never runs
// inside the NotifyEvent call that announced its event, and no other thread
// ever enters the module.
#pragma once

#include <functional>
#include <vector>

#include "core/event_queue.h"
#include "qlm/app_core.h"

namespace host {

class EventManager : public qlm::IEventManager {
 public:
  // Called when an event arrives at an empty queue; a host with an event loop
  // uses it to schedule Drain() there. May run on the posting thread.
  using WakeUp = std::function<void()>;

  int AddHandler(int kind, qlm::IEventHandler* handler) override;
  int RemoveHandler(qlm::IEventHandler* handler) override;

  void Post(QueuedEvent event);
  // Delivers on the calling thread, oldest first, to every handler
  // subscribed at the time, until the queue is empty (handlers may post
  // more). A Drain() entered from inside a handler (a modal loop) returns at
  // once; the outer one goes on.
  void Drain();
  // Forgets what is still queued.
  void Discard() { queue_.Clear(); }
  bool HasPending() const { return !queue_.Empty(); }
  void SetWakeUp(WakeUp wakeUp) { wakeUp_ = std::move(wakeUp); }

 private:
  bool IsSubscribed(qlm::IEventHandler* handler) const;

  EventQueue queue_;
  std::vector<qlm::IEventHandler*> handlers_;
  WakeUp wakeUp_;
  bool draining_ = false;
};

}  // namespace host
