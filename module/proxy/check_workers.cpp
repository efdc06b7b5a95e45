#include "proxy/check_workers.h"

#include <dlfcn.h>
#include <openssl/crypto.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace proxy {
namespace {

// How long a thread whose work has ended waits for the next: checks come in
// bursts (a user retrying the Test button), and starting a thread costs
// about half of a check that fails at once.
constexpr std::chrono::seconds kIdleLinger{10};

// What a thread and the list share. The thread holds it too, so that one
// left to end by itself never touches the list.
struct Seat {
  std::mutex mutex;
  std::condition_variable handed;
  std::function<void()> work;  // the next work, until the thread takes it
  bool idle = false;           // waiting for work
  bool leave = false;          // ends instead of waiting for more
  std::atomic<bool> ended{false};
};

struct Worker {
  std::thread thread;
  std::shared_ptr<Seat> seat;
};

std::atomic<int> running{0};

void Serve(const std::shared_ptr<Seat>& seat, std::function<void()> work) {
  for (;;) {
    work();
    work = nullptr;  // what the work held goes before it counts as ended
    // What the crypto library keeps for this thread (the transfer library's
    // doing) goes as at a thread's end: its clean-up at exit frees only the
    // exiting thread's, and this one may still be waiting then.
    OPENSSL_thread_stop();
    running.fetch_sub(1);
    std::unique_lock lock(seat->mutex);
    seat->idle = true;
    seat->handed.wait_for(lock, kIdleLinger, [&] { return seat->work || seat->leave; });
    seat->idle = false;
    if (!seat->work) break;
    work = std::move(seat->work);
    seat->work = nullptr;
  }
  seat->ended.store(true, std::memory_order_release);
}

// Tells the thread to end once its work is done. True when it was idle: it
// ends at once, and no work reaches it any more.
bool SendAway(Seat& seat) {
  bool idle = false;
  {
    const std::lock_guard lock(seat.mutex);
    seat.leave = true;
    idle = seat.idle;
  }
  seat.handed.notify_one();
  return idle;
}

// Gives `work` to an idle thread; false (and `work` untouched) when none
// takes it.
bool HandOver(Seat& seat, std::function<void()>& work) {
  {
    const std::lock_guard lock(seat.mutex);
    if (!seat.idle || seat.leave || seat.work) return false;
    seat.work = std::move(work);
  }
  seat.handed.notify_one();
  return true;
}

class Workers {
 public:
  // Reached with workers left only when a host unloads the module without
  // shutting it down: waiting beats a thread in unmapped code.
  ~Workers() {
    SendAllAway();
    for (Worker& worker : list) worker.thread.join();
  }

  // The idle threads are joined here: they end without delay.
  void SendAllAway() {
    std::erase_if(list, [](Worker& worker) {
      if (!SendAway(*worker.seat)) return false;
      worker.thread.join();
      return true;
    });
  }

  void JoinEnded() {
    std::erase_if(list, [](Worker& worker) {
      if (!worker.seat->ended.load(std::memory_order_acquire)) return false;
      worker.thread.join();  // its last steps only
      return true;
    });
  }

  std::mutex mutex;
  std::vector<Worker> list;
  bool resident = false;
};

Workers& AllWorkers() {
  static Workers workers;
  return workers;
}

// From now on the host's dlclose leaves this library mapped. Fails (and
// nothing is needed) when the code is linked into the program itself.
bool MakeResident() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&MakeResident), &info) == 0 || info.dli_fname == nullptr)
    return false;
  return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

}  // namespace

void StartCheckWorker(std::function<void()> work) {
  running.fetch_add(1);
  Workers& workers = AllWorkers();
  const std::lock_guard lock(workers.mutex);
  workers.JoinEnded();
  for (Worker& worker : workers.list)
    if (HandOver(*worker.seat, work)) return;
  auto seat = std::make_shared<Seat>();
  std::thread thread([seat, work = std::move(work)]() mutable { Serve(seat, std::move(work)); });
  workers.list.push_back({std::move(thread), std::move(seat)});
}

int EndCheckWorkers(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Workers& workers = AllWorkers();
  std::unique_lock lock(workers.mutex);
  for (;;) {
    // Again after each pause: a check may have started meanwhile.
    workers.SendAllAway();
    workers.JoinEnded();
    if (workers.list.empty() || std::chrono::steady_clock::now() >= deadline) break;
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lock.lock();
  }
  const int left = static_cast<int>(workers.list.size());
  if (left == 0) return 0;
  if (!workers.resident) workers.resident = MakeResident();
  for (Worker& worker : workers.list) worker.thread.detach();
  workers.list.clear();
  return left;
}

int RunningCheckWorkers() { return running.load(); }

}  // namespace proxy
