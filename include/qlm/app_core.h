// The host application core and its event manager.
//
// Every interface here is an abstract class of pure virtual operations; the
// declaration order is the vtable layout and is part of the contract. The
// destructors are protected and non-virtual: neither side deletes the other's
// objects through these interfaces.
#pragma once

#include <cstdint>

namespace qlm {

class IAppCore {
 public:
  // Publishes a service under `name`; the result is not examined by the module.
  virtual int RegisterInterface(const wchar_t* name, void* iface) = 0;
  // The host's own; the module never calls it.
  virtual int UnregisterInterface(const wchar_t* name) = 0;
  // 0 when found; otherwise non-zero and *place is set to nullptr.
  virtual int GetInterface(const wchar_t* name, void** place) = 0;
  // Announces an event. The module always passes flag 1. Keys and values
  // passed as arguments are valid only during the call.
  virtual int NotifyEvent(int code, std::intptr_t first, std::intptr_t second, int flag) = 0;

 protected:
  ~IAppCore() = default;
};

class IEventHandler {
 public:
  virtual int OnEvent(int code, std::intptr_t first, std::intptr_t second) = 0;

 protected:
  ~IEventHandler() = default;
};

// The service "core_eventmagr".
class IEventManager {
 public:
  virtual int AddHandler(int kind, IEventHandler* handler) = 0;
  virtual int RemoveHandler(IEventHandler* handler) = 0;

 protected:
  ~IEventManager() = default;
};

}  // namespace qlm
