// The least host the store needs in a benchmark: a core with a service
// registry and an event manager that delivers at once, and a data core that
// answers the own identity. Events are counted, not recorded.
#pragma once

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "qlm/qlm.h"

namespace qlm_bench {

class BenchHost final : public qlm::IAppCore, public qlm::IEventManager, public qlm::IDataCore {
 public:
  // The host registers itself, so the registry holds pointers into this very object; a copied host
  // would still hand out the original's.
  BenchHost() {
    // The cast picks the base subobject before the pointer becomes void*. Find casts straight back
    // to T*, so T must be exactly the type registered under that name.
    RegisterInterface(qlm::kServiceEventManager, static_cast<qlm::IEventManager*>(this));
    RegisterInterface(qlm::kServiceDataCore, static_cast<qlm::IDataCore*>(this));
  }

  int RegisterInterface(const wchar_t* name, void* iface) override {
    services_[name] = iface;
    return 0;
  }
  int UnregisterInterface(const wchar_t* name) override {
    services_.erase(name);
    return 0;
  }
  // An unknown name stores null and returns 1, as does a name registered with a null pointer.
  int GetInterface(const wchar_t* name, void** place) override {
    auto found = services_.find(name);
    *place = found == services_.end() ? nullptr : found->second;
    return *place != nullptr ? 0 : 1;
  }
  int NotifyEvent(int code, std::intptr_t first, std::intptr_t second, int) override {
    ++events;
    Send(code, first, second);
    return 0;
  }
  // The kind is ignored, so a handler receives every event code, and one added twice is called
  // twice until RemoveHandler drops both entries.
  int AddHandler(int, qlm::IEventHandler* handler) override {
    handlers_.push_back(handler);
    return 0;
  }
  int RemoveHandler(qlm::IEventHandler* handler) override {
    std::erase(handlers_, handler);
    return 0;
  }
  void Send(int code, std::intptr_t first = 0, std::intptr_t second = 0) {
    // Iterates over a copy, so a handler may add or remove handlers during delivery; one removed
    // midway is still called this round and must stay alive.
    for (qlm::IEventHandler* handler : std::vector<qlm::IEventHandler*>(handlers_))
      handler->OnEvent(code, first, second);
  }

  qlm::IVCardStore* GetMyVCardStore() override { return nullptr; }
  TamselUNIT::CTSTree* GetContactTree() override { return nullptr; }
  TamselUNIT::CTSTree* FindContact(const wchar_t*) override { return nullptr; }
  int GetMyUID(wchar_t* buffer, int size) override {
    return CopyOut(L"501@norvo.example/desktop", buffer, size);
  }
  int GetMyNick(wchar_t* buffer, int size) override { return CopyOut(L"Bench", buffer, size); }
  int GetMyState(int* state) override {
    *state = 0;
    return 0;
  }

  template <typename T>
  T* Find(const wchar_t* name) {
    void* place = nullptr;
    GetInterface(name, &place);
    return static_cast<T*>(place);
  }

  long events = 0;

 private:
  static int CopyOut(const wchar_t* text, wchar_t* buffer, int size) {
    const std::size_t length = std::wcslen(text);
    // The size must include the terminator: "Bench" has length 5, so size 5 returns -1 with the
    // buffer untouched and size 6 fits.
    if (buffer == nullptr || size <= static_cast<int>(length)) return -1;
    std::wmemcpy(buffer, text, length + 1);
    return 0;
  }

  std::map<std::wstring, void*> services_;
  std::vector<qlm::IEventHandler*> handlers_;
};

}  // namespace qlm_bench
