#include "proxy/check_workers.h"

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace proxy {
namespace {

struct Worker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

class Workers {
 public:
  // Reached with workers left only when a host unloads the module without
  // shutting it down: waiting beats a thread in unmapped code.
  ~Workers() {
    for (Worker& worker : list)
      if (worker.thread.joinable()) worker.thread.join();
  }

  void JoinEnded() {
    std::erase_if(list, [](Worker& worker) {
      if (!worker.done->load(std::memory_order_acquire)) return false;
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

std::atomic<int> running{0};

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
  auto done = std::make_shared<std::atomic<bool>>(false);
  running.fetch_add(1);
  std::thread thread([work = std::move(work), done]() mutable {
    work();
    work = nullptr;  // what the work held goes before it counts as ended
    running.fetch_sub(1);
    done->store(true, std::memory_order_release);
  });
  Workers& workers = AllWorkers();
  const std::lock_guard lock(workers.mutex);
  workers.JoinEnded();
  workers.list.push_back({std::move(thread), std::move(done)});
}

int EndCheckWorkers(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Workers& workers = AllWorkers();
  std::unique_lock lock(workers.mutex);
  for (;;) {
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
