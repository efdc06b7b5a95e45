// Queued delivery through a Qt event loop, as a window host uses it.
#include "core/event_pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "core/host_core.h"
#include "qlm/events.h"

namespace host {
namespace {

// Records the code and the thread of each delivery, to show that events posted from two threads
// are all delivered by the Qt loop on the main thread.
class ThreadRecorder : public qlm::IEventHandler {
 public:
  int OnEvent(int code, std::intptr_t, std::intptr_t) override {
    codes.push_back(code);
    threads.push_back(std::this_thread::get_id());
    return 0;
  }
  std::vector<int> codes;
  std::vector<std::thread::id> threads;
};

TEST(EventPump, DeliversFromTheLoopOnTheMainThreadWhateverThreadPosted) {
  // QCoreApplication keeps references to argc and argv, so both must outlive it.
  int argc = 1;
  char name[] = "event_pump_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  HostCore core;
  ThreadRecorder handler;
  core.events().AddHandler(qlm::kEventHandlerKind, &handler);
  // The queue is already filled when the pump comes, so no change from empty to filled will
  // announce this event; the pump must still see that it gets delivered.
  core.Send(qlm::kEventQuit);  // queued before the pump is installed
  DeliverThroughEventLoop(core.events(), &app);

  std::thread worker([&core] { core.NotifyEvent(qlm::kEventLockStateChanged, 0, 1, 1); });
  // Joining first means the worker can no longer touch the handler while its lists are read.
  worker.join();
  EXPECT_TRUE(handler.codes.empty()) << "delivery waits for the loop";

  QCoreApplication::processEvents();
  ASSERT_EQ(handler.codes, (std::vector<int>{qlm::kEventQuit, qlm::kEventLockStateChanged}));
  for (auto id : handler.threads) EXPECT_EQ(id, std::this_thread::get_id());
  // Takes the pump's callback off the queue before the application object goes away.
  core.events().SetWakeUp({});
}

}  // namespace
}  // namespace host
