// The host's application core: a registry of services by name and the event
// manager, which it publishes as "core_eventmagr".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "qlm/app_core.h"

namespace host {

class HostCore : public qlm::IAppCore {
 public:
  // Sees every event sent through NotifyEvent, in order, before it is queued.
  using EventObserver = std::function<void(const QueuedEvent&)>;

  HostCore();
  HostCore(const HostCore&) = delete;
  HostCore& operator=(const HostCore&) = delete;

  int RegisterInterface(const wchar_t* name, void* iface) override;
  int UnregisterInterface(const wchar_t* name) override;
  int GetInterface(const wchar_t* name, void** place) override;
  // Queues the event and returns before any handler runs.
  int NotifyEvent(int code, std::intptr_t first, std::intptr_t second, int flag) override;

  // The host's own events (login state, quit ...), queued like the module's
  // but not shown to the observer.
  void Send(int code, std::intptr_t first = 0, std::intptr_t second = 0);

  EventManager& events() { return events_; }
  void SetEventObserver(EventObserver observer) { observer_ = std::move(observer); }
  // Further observers (the main window's), called after that one in order.
  void AddEventObserver(EventObserver observer) { observers_.push_back(std::move(observer)); }

  // A service by name, or nullptr.
  template <typename Interface>
  Interface* Find(const wchar_t* name) {
    void* place = nullptr;
    return GetInterface(name, &place) == 0 ? static_cast<Interface*>(place) : nullptr;
  }

 private:
  EventManager events_;
  std::map<std::wstring, void*, std::less<>> services_;
  EventObserver observer_;
  std::vector<EventObserver> observers_;
};

}  // namespace host
