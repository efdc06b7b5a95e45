// A host core for tests: a service registry, an event manager, and a record
// of every event the module sent. Events reach the subscribed handlers at
// once (kSynchronous) or when the test calls DeliverQueued() (kQueued, as the
// reference host does).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qlm/qlm.h"

namespace qlm_test {

struct RecordedEvent {
  int code = 0;
  std::intptr_t first = 0;
  std::intptr_t second = 0;
  // Copies of the wide-string arguments of 701, 702, 709 and 710.
  std::wstring firstText;
  std::wstring secondText;
  int flag = 0;
};

class FakeAppCore : public qlm::IAppCore, public qlm::IEventManager {
 public:
  enum class Delivery { kSynchronous, kQueued };
  explicit FakeAppCore(Delivery delivery = Delivery::kSynchronous);

  // IAppCore
  int RegisterInterface(const wchar_t* name, void* iface) override;
  int UnregisterInterface(const wchar_t* name) override;
  int GetInterface(const wchar_t* name, void** place) override;
  int NotifyEvent(int code, std::intptr_t first, std::intptr_t second, int flag) override;
  // IEventManager
  int AddHandler(int kind, qlm::IEventHandler* handler) override;
  int RemoveHandler(qlm::IEventHandler* handler) override;

  // Sends a host event to the subscribed handlers now.
  void Send(int code, std::intptr_t first = 0, std::intptr_t second = 0);
  // Delivers the events the module sent while queued, oldest first, until none is left.
  void DeliverQueued();

  // Services the test provides; nullptr removes one.
  void Provide(const std::wstring& name, void* iface);
  // Whether "core_eventmagr" answers (it does by default).
  void SetEventManagerAvailable(bool available) { eventManagerAvailable_ = available; }

  template <typename T>
  T* Service(const std::wstring& name) {
    auto it = services_.find(name);
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  std::vector<RecordedEvent> events;
  std::vector<std::wstring> lookups;  // every name asked for, in order
  std::vector<qlm::IEventHandler*> handlers;
  std::vector<int> handlerKinds;

  // Events with the given code, in order.
  std::vector<RecordedEvent> EventsWithCode(int code) const;
  std::vector<int> Codes() const;

 private:
  Delivery delivery_;
  bool eventManagerAvailable_ = true;
  std::map<std::wstring, void*> services_;
  std::deque<RecordedEvent> queue_;
};

// The own identity and contacts of "data_core".
class FakeDataCore : public qlm::IDataCore, public qlm::IVCardStore {
 public:
  FakeDataCore();
  qlm::IVCardStore* GetMyVCardStore() override { return vcardAvailable ? this : nullptr; }
  TamselUNIT::CTSTree* GetContactTree() override { return tree; }
  TamselUNIT::CTSTree* FindContact(const wchar_t* uid) override;
  int GetMyUID(wchar_t* buffer, int size) override;
  int GetMyNick(wchar_t* buffer, int size) override;
  int GetMyState(int* state) override;
  int Read(void* record, int size) override;
  int Write(const void* record, int size) override;

  std::wstring uid = L"501@norvo.example/desktop";
  std::wstring nick = L"Tester";
  int state = 0;  // online
  bool identityAvailable = true;
  bool vcardAvailable = true;
  std::vector<unsigned char> vcard;  // kVCardRecordSize bytes
  int vcardWrites = 0;
  TamselUNIT::CTSTree* tree = nullptr;
  std::map<std::wstring, TamselUNIT::CTSTree*> contacts;
};

// "net_network": records the requests sent and the transport switches.
class FakeNetwork : public qlm::INetNetwork {
 public:
  struct SentRequest {
    int type = 0;
    std::wstring owner;
    std::vector<unsigned char> message;
    bool sent = false;
    bool released = false;
  };
  FakeNetwork();
  ~FakeNetwork();
  qlm::INetRequest* CreateRequest(int type) override;
  int HostReserved1() override { return 0; }
  int HostReserved2() override { return 0; }
  int HostReserved3() override { return 0; }
  int SetTransport(int mode) override;

  bool createsRequests = true;
  int sendResult = 0;
  std::vector<SentRequest> requests;
  std::vector<int> transports;

 private:
  class Request;
  std::vector<std::unique_ptr<Request>> live_;
};

// "log_interface".
class FakeLogService : public qlm::ILogService {
 public:
  int SetLogLevel(int level) override {
    levels.push_back(level);
    return 0;
  }
  std::vector<int> levels;
};

}  // namespace qlm_test
