// The threads of the proxy check's workers, for the whole module.
//
// A check leaves its worker once its budget is spent (a name lookup can
// block far longer than any caller waits); the module's shutdown ends them
// all: it joins the workers that end within its limit (idle ones at once),
// and makes the module resident (never unmapped, whatever the host's
// dlclose) for any that does not, so that no thread ever returns into
// unloaded code. The list is module-wide because a worker outlives the
// check, the page and the service that started it.
#pragma once

#include <chrono>
#include <functional>

namespace proxy {

// Runs `work` on a thread of the module: one left idle by earlier work (it
// waits a few seconds for more), else a new one. Any thread.
void StartCheckWorker(std::function<void()> work);

// Waits at most `limit` for the work of every worker to end and joins them.
// Returns how many were still running: those are left to end by themselves,
// and the module stays loaded until the process ends.
int EndCheckWorkers(std::chrono::milliseconds limit);

// Workers whose work has not ended yet.
int RunningCheckWorkers();

}  // namespace proxy
