#include "core/event_manager.h"

#include <algorithm>

namespace host {

int EventManager::AddHandler(int /*kind*/, qlm::IEventHandler* handler) {
  if (handler == nullptr) return -1;
  if (!IsSubscribed(handler)) handlers_.push_back(handler);
  return 0;
}

int EventManager::RemoveHandler(qlm::IEventHandler* handler) {
  auto it = std::find(handlers_.begin(), handlers_.end(), handler);
  if (it == handlers_.end()) return -1;
  handlers_.erase(it);
  return 0;
}

void EventManager::Post(QueuedEvent event) {
  if (queue_.Push(std::move(event)) && wakeUp_) wakeUp_();
}

void EventManager::Drain() {
  if (draining_) return;
  draining_ = true;
  while (auto event = queue_.Pop()) {
    // A handler may unsubscribe (and be destroyed) while an event is being
    // delivered, so each one is checked again before it is called.
    const std::vector<qlm::IEventHandler*> subscribed = handlers_;
    for (qlm::IEventHandler* handler : subscribed) {
      if (IsSubscribed(handler)) {
        handler->OnEvent(event->code, event->FirstArgument(), event->SecondArgument());
      }
    }
  }
  draining_ = false;
}

bool EventManager::IsSubscribed(qlm::IEventHandler* handler) const {
  return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

}  // namespace host
