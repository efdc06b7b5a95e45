// Queued delivery for a host that runs a Qt event loop: every event posted
// to the manager makes the loop drain the queue soon after, on the thread of
// `context` (the main thread).
#pragma once

#include <QObject>

#include "core/event_manager.h"

namespace host {

// `events` and `context` must outlive the loop; SetWakeUp({}) undoes it.
void DeliverThroughEventLoop(EventManager& events, QObject* context);

}  // namespace host
