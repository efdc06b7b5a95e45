/*
 * Keeps unowned service pointers by name and turns notifications into queued events that wait for
 * Drain().
 */
#include "core/host_core.h"

#include "qlm/services.h"

namespace host {

HostCore::HostCore() {
  // The cast picks the IEventManager base before the pointer becomes void*; a lookup must cast
  // back to exactly that type.
  services_[qlm::kServiceEventManager] = static_cast<qlm::IEventManager*>(&events_);
}

int HostCore::RegisterInterface(const wchar_t* name, void* iface) {
  if (name == nullptr || iface == nullptr) return -1;
  // Registering a name again replaces the earlier pointer and still returns 0.
  services_[name] = iface;
  return 0;
}

int HostCore::UnregisterInterface(const wchar_t* name) {
  if (name == nullptr) return -1;
  return services_.erase(name) == 1 ? 0 : -1;
}

int HostCore::GetInterface(const wchar_t* name, void** place) {
  if (place == nullptr) return -1;
  *place = nullptr;
  if (name == nullptr) return -1;
  auto it = services_.find(name);
  if (it == services_.end()) return -1;
  *place = it->second;
  return 0;
}

int HostCore::NotifyEvent(int code, std::intptr_t first, std::intptr_t second, int flag) {
  QueuedEvent event = CaptureEvent(code, first, second, flag);
  if (observer_) observer_(event);
  for (const EventObserver& observer : observers_) observer(event);
  // Moved last, because the observers above read this same event by reference.
  events_.Post(std::move(event));
  return 0;
}

void HostCore::Send(int code, std::intptr_t first, std::intptr_t second) {
  events_.Post(CaptureEvent(code, first, second, 0));
}

}  // namespace host
