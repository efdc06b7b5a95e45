/*
 * Plays the host's side for a module under test and keeps what it observes in containers that a
 * test can read. NotifyEvent records an event first, then either passes it straight to Send or
 * queues it for DeliverQueued, which ends in the same Send. Name lookups go through one service
 * map, except for the event manager, which is the core object itself. The data fake answers from
 * plain fields that a test may change at any time, and the network fake hands out request objects
 * that write their progress back into its list.
 */
#include "support/fake_core.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace qlm_test {
namespace {

std::wstring TextOf(std::intptr_t argument) {
  const auto* text = reinterpret_cast<const wchar_t*>(argument);
  return text != nullptr ? std::wstring(text) : std::wstring();
}

int CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  // The size must leave room for the terminator: "Tester" has 6 characters, so size 6 gives -1 and
  // size 7 succeeds. On -1 the buffer is left untouched.
  if (buffer == nullptr || size <= static_cast<int>(text.size())) return -1;
  std::wmemcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

}  // namespace

FakeAppCore::FakeAppCore(Delivery delivery) : delivery_(delivery) {}

int FakeAppCore::RegisterInterface(const wchar_t* name, void* iface) {
  services_[name] = iface;
  return 0;
}

int FakeAppCore::UnregisterInterface(const wchar_t* name) {
  services_.erase(name);
  return 0;
}

int FakeAppCore::GetInterface(const wchar_t* name, void** place) {
  lookups.emplace_back(name);
  *place = nullptr;
  // Answered before the map is searched, so a service registered under this name is not returned
  // here. The cast selects the IEventManager base, whose address can differ from that of the whole
  // object.
  if (std::wstring(name) == qlm::kServiceEventManager) {
    if (!eventManagerAvailable_) return -1;
    *place = static_cast<qlm::IEventManager*>(this);
    return 0;
  }
  auto it = services_.find(name);
  // RegisterInterface can store a null pointer; such an entry counts as absent.
  if (it == services_.end() || it->second == nullptr) return -1;
  *place = it->second;
  return 0;
}

int FakeAppCore::NotifyEvent(int code, std::intptr_t first, std::intptr_t second, int flag) {
  RecordedEvent event{code, first, second, {}, {}, flag};
  // For other codes the arguments are plain numbers, and reading them as string pointers would
  // crash.
  if (qlm::EventCarriesText(code)) {
    event.firstText = TextOf(first);
    event.secondText = TextOf(second);
  }
  // Recorded before delivery, so an event that a handler sends in response is listed after this
  // one.
  events.push_back(event);
  if (delivery_ == Delivery::kSynchronous) {
    Send(code, first, second);
  } else {
    queue_.push_back(event);
  }
  return 0;
}

int FakeAppCore::AddHandler(int kind, qlm::IEventHandler* handler) {
  // The two vectors run in parallel: entry i of one belongs to entry i of the other. A handler
  // added twice is called twice for each event.
  handlers.push_back(handler);
  handlerKinds.push_back(kind);
  return 0;
}

int FakeAppCore::RemoveHandler(qlm::IEventHandler* handler) {
  // The index moves on only when nothing was erased, because erasing shifts the next entry into
  // place. With A, A, B, removing A erases index 0 twice and then steps past B.
  for (std::size_t i = 0; i < handlers.size();) {
    if (handlers[i] == handler) {
      handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
      handlerKinds.erase(handlerKinds.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return 0;
}

void FakeAppCore::Send(int code, std::intptr_t first, std::intptr_t second) {
  auto current = handlers;  // a handler may unsubscribe while running
  // A handler removed during this loop is still called for the current event, so it must stay
  // alive until the loop ends.
  for (qlm::IEventHandler* handler : current) handler->OnEvent(code, first, second);
}

void FakeAppCore::DeliverQueued() {
  while (!queue_.empty()) {
    // Copied and popped before delivery, because a handler may call NotifyEvent and grow the
    // queue; the loop then delivers that event too.
    RecordedEvent event = queue_.front();
    queue_.pop_front();
    // Text arguments were only valid during NotifyEvent; deliver our copies.
    if (qlm::EventCarriesText(event.code)) {
      // These pointers last only for the Send call. A null text was copied as an empty string, so
      // handlers get a pointer to an empty string here.
      Send(event.code, reinterpret_cast<std::intptr_t>(event.firstText.c_str()),
           reinterpret_cast<std::intptr_t>(event.secondText.c_str()));
    } else {
      Send(event.code, event.first, event.second);
    }
  }
}

void FakeAppCore::Provide(const std::wstring& name, void* iface) {
  if (iface == nullptr) {
    services_.erase(name);
  } else {
    services_[name] = iface;
  }
}

std::vector<RecordedEvent> FakeAppCore::EventsWithCode(int code) const {
  std::vector<RecordedEvent> found;
  std::copy_if(events.begin(), events.end(), std::back_inserter(found),
               [code](const RecordedEvent& e) { return e.code == code; });
  return found;
}

std::vector<int> FakeAppCore::Codes() const {
  std::vector<int> codes;
  for (const auto& event : events) codes.push_back(event.code);
  return codes;
}

FakeDataCore::FakeDataCore() : vcard(qlm::kVCardRecordSize, 0) {}

TamselUNIT::CTSTree* FakeDataCore::FindContact(const wchar_t* uid) {
  auto it = contacts.find(uid);
  return it == contacts.end() ? nullptr : it->second;
}

int FakeDataCore::GetMyUID(wchar_t* buffer, int size) {
  return identityAvailable ? CopyOut(uid, buffer, size) : -1;
}

int FakeDataCore::GetMyNick(wchar_t* buffer, int size) {
  return identityAvailable ? CopyOut(nick, buffer, size) : -1;
}

int FakeDataCore::GetMyState(int* place) {
  if (!identityAvailable) return -1;
  *place = state;
  return 0;
}

int FakeDataCore::Read(void* record, int size) {
  // The size must match exactly; a shorter or longer record is refused and nothing is copied.
  if (size != static_cast<int>(vcard.size())) return -1;
  std::memcpy(record, vcard.data(), vcard.size());
  return 0;
}

int FakeDataCore::Write(const void* record, int size) {
  if (size != static_cast<int>(vcard.size())) return -1;
  std::memcpy(vcard.data(), record, vcard.size());
  ++vcardWrites;
  return 0;
}

// Refers to its record by index, not by pointer, because the vector may move its elements as it
// grows. Entries must therefore not be erased or reordered while a request is in use.
class FakeNetwork::Request : public qlm::INetRequest {
 public:
  Request(FakeNetwork& owner, std::size_t index) : owner_(owner), index_(index) {}
  int SetOwner(const wchar_t* uid) override {
    Record().owner = uid != nullptr ? uid : L"";
    return 0;
  }
  int SetMessage(const void* data, int size) override {
    const auto* bytes = static_cast<const unsigned char*>(data);
    Record().message.assign(bytes, bytes + size);
    return 0;
  }
  int Send() override {
    Record().sent = true;
    return owner_.sendResult;
  }
  // Only marks the record. The object stays owned by live_, so its pointer remains valid until the
  // network fake is destroyed.
  int Release() override {
    Record().released = true;
    return 0;
  }

 private:
  SentRequest& Record() { return owner_.requests[index_]; }
  FakeNetwork& owner_;
  std::size_t index_;
};

// Out of line: the requests' type is complete only here.
FakeNetwork::FakeNetwork() = default;
FakeNetwork::~FakeNetwork() = default;

qlm::INetRequest* FakeNetwork::CreateRequest(int type) {
  if (!createsRequests) return nullptr;
  // The record goes in first, so its index is size() - 1: the third request gets index 2.
  requests.push_back(SentRequest{type, {}, {}, false, false});
  live_.push_back(std::make_unique<Request>(*this, requests.size() - 1));
  return live_.back().get();
}

int FakeNetwork::SetTransport(int mode) {
  transports.push_back(mode);
  return 0;
}

}  // namespace qlm_test
