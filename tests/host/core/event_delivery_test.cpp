// The host core and its event manager: queued delivery, copied text
// arguments, order, and handlers that come and go while events are delivered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "core/host_core.h"
#include "qlm/events.h"
#include "qlm/services.h"

namespace host {
namespace {

// Drives a HostCore through its event manager: NotifyEvent and Send put events in a queue, and
// Drain hands them to the registered handlers. The fixture registers one RecordingHandler, which
// keeps what arrives and can react from inside OnEvent, so tests can send, drain or remove
// handlers in the middle of a delivery. Checks on received events therefore come after a Drain,
// while the observer and the wake-up are called as events are queued. The last test leaves events
// aside and looks services up by name.
struct Delivered {
  int code;
  std::intptr_t first;
  std::intptr_t second;
  std::wstring firstText;
  std::wstring secondText;
};

// Records what it receives; `react` runs inside OnEvent.
class RecordingHandler : public qlm::IEventHandler {
 public:
  // Only codes that carry text have their arguments read as strings; for the others they are plain
  // numbers, and following them as pointers would be invalid. The text is copied at once because
  // the pointers need not stay valid after the call. The record is stored before `react` runs, so
  // a reaction already finds the current event counted in `received`.
  int OnEvent(int code, std::intptr_t first, std::intptr_t second) override {
    Delivered d{code, first, second, {}, {}};
    if (qlm::EventCarriesText(code)) {
      if (first != 0) d.firstText = reinterpret_cast<const wchar_t*>(first);
      if (second != 0) d.secondText = reinterpret_cast<const wchar_t*>(second);
    }
    received.push_back(d);
    if (react) react(code);
    return 0;
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const auto& d : received) codes.push_back(d.code);
    return codes;
  }
  std::vector<Delivered> received;
  std::function<void(int)> react;
};

class EventDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    qlm::IEventManager* manager = core.Find<qlm::IEventManager>(qlm::kServiceEventManager);
    // A fatal failure in SetUp keeps the test body from running, so a missing manager is reported
    // here instead of being dereferenced.
    ASSERT_NE(manager, nullptr);
    manager->AddHandler(qlm::kEventHandlerKind, &handler);
  }
  // Sends text the way the module does, as pointers cast to integers; a null pointer arrives as 0.
  void Notify(int code, const wchar_t* first, const wchar_t* second) {
    core.NotifyEvent(code, reinterpret_cast<std::intptr_t>(first),
                     reinterpret_cast<std::intptr_t>(second), qlm::kEventFlag);
  }

  HostCore core;
  RecordingHandler handler;
};

TEST_F(EventDelivery, NotifyEventReturnsBeforeAnyHandlerRuns) {
  // The return value 0 means the event was accepted, not that it was handled: the handler sees
  // nothing until Drain.
  EXPECT_EQ(core.NotifyEvent(qlm::kEventLockStateChanged, 0, 1, qlm::kEventFlag), 0);
  EXPECT_TRUE(handler.received.empty());
  core.events().Drain();
  ASSERT_EQ(handler.received.size(), 1u);
  EXPECT_EQ(handler.received[0].first, 0);
  EXPECT_EQ(handler.received[0].second, 1);
}

TEST_F(EventDelivery, TextArgumentsAreCopiesThatOutliveTheCall) {
  for (int code : {qlm::kEventAppSettingChanged, qlm::kEventUserSettingChanged,
                   qlm::kEventStartupModeChanged}) {
    SCOPED_TRACE(code);
    // One handler serves all three codes, so the record is emptied to keep the size check at one
    // event per code.
    handler.received.clear();
    // Arrays rather than literals, because the test overwrites both strings after sending.
    wchar_t key[] = L"KSAutoHideRun";
    wchar_t value[] = L"1";
    Notify(code, key, value);
    // The module's strings are gone once NotifyEvent returns.
    std::wmemset(key, L'x', std::wcslen(key));
    value[0] = L'9';
    core.events().Drain();
    ASSERT_EQ(handler.received.size(), 1u);
    EXPECT_EQ(handler.received[0].firstText, L"KSAutoHideRun");
    EXPECT_EQ(handler.received[0].secondText, L"1");
    // The pointer is only compared as a number and not followed, since the copy it points to may
    // be gone once the delivery is over.
    EXPECT_NE(handler.received[0].first, reinterpret_cast<std::intptr_t>(key));
  }
}

TEST_F(EventDelivery, NicknameEventKeepsItsZeroFirstArgument) {
  wchar_t nick[] = L"Alice";
  // The null must still arrive as 0 and not as a pointer to an empty copy, even though the second
  // argument of the same event is copied.
  Notify(qlm::kEventNicknameChanged, nullptr, nick);
  nick[0] = L'?';
  core.events().Drain();
  ASSERT_EQ(handler.received.size(), 1u);
  EXPECT_EQ(handler.received[0].first, 0);
  EXPECT_EQ(handler.received[0].secondText, L"Alice");
}

TEST_F(EventDelivery, OtherCodesPassTheirArgumentsAsTheyAre) {
  // 12345 is not the address of a string, so a queue that took this code for a text event would
  // read invalid memory. The negative value shows that the sign survives.
  core.NotifyEvent(qlm::kEventSettingsSheetClosed, 12345, -7, qlm::kEventFlag);
  core.events().Drain();
  ASSERT_EQ(handler.received.size(), 1u);
  EXPECT_EQ(handler.received[0].first, 12345);
  EXPECT_EQ(handler.received[0].second, -7);
}

TEST_F(EventDelivery, DrainsInOrderIncludingEventsSentByHandlers) {
  // As the store does: its handler's reaction to 702 may announce more.
  handler.react = [this](int code) {
    if (code == qlm::kEventUserSettingChanged) {
      core.NotifyEvent(qlm::kEventLockStateChanged, 0, 1, qlm::kEventFlag);
    }
  };
  Notify(qlm::kEventAppSettingChanged, L"KSAutoStart", L"1");
  Notify(qlm::kEventUserSettingChanged, L"KSNickBuffer", L"Alice");
  core.Send(qlm::kEventLoginState, qlm::kLoginStateLoggedIn);
  EXPECT_TRUE(handler.received.empty());
  core.events().Drain();
  // The lock event was sent while the second event was being delivered, yet it comes after the
  // login event that was already waiting: new events join the end of the queue. The same Drain
  // goes on until it has delivered them too.
  EXPECT_THAT(handler.Codes(),
              ::testing::ElementsAre(qlm::kEventAppSettingChanged, qlm::kEventUserSettingChanged,
                                     qlm::kEventLoginState, qlm::kEventLockStateChanged));
  EXPECT_FALSE(core.events().HasPending());
}

TEST_F(EventDelivery, ObserverSeesOnlyTheModulesEventsInTheOrderSent) {
  std::vector<int> seen;
  // No Drain follows, so the observer must be called while an event is being queued. It sees what
  // comes through NotifyEvent but not the login state, which the host sends itself with Send.
  core.SetEventObserver([&seen](const QueuedEvent& event) { seen.push_back(event.code); });
  Notify(qlm::kEventAppSettingChanged, L"KSAppStartUpMode", L"10");
  core.Send(qlm::kEventLoginState, qlm::kLoginStatePending);
  Notify(qlm::kEventStartupModeChanged, L"KSAppStartUpMode", L"10");
  EXPECT_THAT(seen,
              ::testing::ElementsAre(qlm::kEventAppSettingChanged, qlm::kEventStartupModeChanged));
}

TEST_F(EventDelivery, AHandlerRemovedDuringDeliveryIsNotCalledAgain) {
  RecordingHandler second;
  core.events().AddHandler(qlm::kEventHandlerKind, &second);
  // `second` was added after the fixture's handler, so it is still waiting for the first event
  // when this removes it. It must miss that event as well as the next one. The reaction runs for
  // both events, so the second removal finds nothing to remove.
  handler.react = [this, &second](int) { core.events().RemoveHandler(&second); };
  core.Send(qlm::kEventQuit);
  core.Send(qlm::kEventQuit);
  core.events().Drain();
  EXPECT_EQ(handler.received.size(), 2u);
  EXPECT_TRUE(second.received.empty());
}

TEST_F(EventDelivery, AddingTheSameHandlerTwiceDeliversOnce) {
  // SetUp has already added this handler, so this is the second time.
  core.events().AddHandler(qlm::kEventHandlerKind, &handler);
  core.Send(qlm::kEventQuit);
  core.events().Drain();
  EXPECT_EQ(handler.received.size(), 1u);
  // One removal is enough although the handler was added twice; the next one finds nothing and
  // returns a nonzero code.
  EXPECT_EQ(core.events().RemoveHandler(&handler), 0);
  EXPECT_NE(core.events().RemoveHandler(&handler), 0);
}

TEST_F(EventDelivery, ADrainFromInsideAHandlerDoesNotReenterIt) {
  int depth = 0;
  int deepest = 0;
  // The first two deliveries each send another event and drain again. The inner Drain must return
  // without delivering, which leaves the new event to the outer one, so the depth stays at 1 while
  // three events arrive in turn. The size limit ends the chain at the third.
  handler.react = [&](int) {
    ++depth;
    deepest = std::max(deepest, depth);
    if (handler.received.size() < 3) {
      core.Send(qlm::kEventPagesRefresh);
      core.events().Drain();  // as a modal loop inside a handler would
    }
    --depth;
  };
  core.Send(qlm::kEventPagesRefresh);
  core.events().Drain();
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(handler.received.size(), 3u);
}

TEST_F(EventDelivery, WakeUpComesWhenTheQueueStopsBeingEmpty) {
  int wakeUps = 0;
  // The first Send finds the queue empty and wakes, the second adds to a waiting queue and does
  // not. After Drain the queue is empty again, so the third Send makes it two.
  core.events().SetWakeUp([&wakeUps] { ++wakeUps; });
  core.Send(qlm::kEventQuit);
  core.Send(qlm::kEventQuit);
  EXPECT_EQ(wakeUps, 1);
  core.events().Drain();
  core.Send(qlm::kEventQuit);
  EXPECT_EQ(wakeUps, 2);
}

TEST(HostCoreRegistry, AnswersByNameAndClearsThePlaceWhenMissing) {
  HostCore core;
  int service = 0;
  EXPECT_EQ(core.RegisterInterface(L"data_core", &service), 0);
  // Starts with a valid pointer, so that a failed lookup has something to clear; a caller that
  // ignores the return code is then left with null and not with an old service.
  void* place = &service;
  EXPECT_EQ(core.GetInterface(L"data_core", &place), 0);
  EXPECT_EQ(place, &service);
  EXPECT_NE(core.GetInterface(L"no_such_service", &place), 0);
  EXPECT_EQ(place, nullptr);
  EXPECT_EQ(core.UnregisterInterface(L"data_core"), 0);
  place = &service;
  EXPECT_NE(core.GetInterface(L"data_core", &place), 0);
  EXPECT_EQ(place, nullptr);
  // Nothing in this test registered the event manager: the core offers it by itself.
  EXPECT_EQ(core.GetInterface(qlm::kServiceEventManager, &place), 0);
  // The cast matters because the place is a void pointer: it must hold the address of the
  // IEventManager part, which can differ from the address of the object that implements it.
  EXPECT_EQ(place, static_cast<qlm::IEventManager*>(&core.events()));
}

}  // namespace
}  // namespace host
