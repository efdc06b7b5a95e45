/*
 * Turns the manager's wake-up into a queued Drain() call; events already waiting get one here,
 * since posts to a non-empty queue wake nobody.
 */
#include "core/event_pump.h"

#include <QMetaObject>

namespace host {

void DeliverThroughEventLoop(EventManager& events, QObject* context) {
  auto schedule = [&events, context] {
    QMetaObject::invokeMethod(
        context, [&events] { events.Drain(); }, Qt::QueuedConnection);
  };
  events.SetWakeUp(schedule);
  if (events.HasPending()) schedule();
}

}  // namespace host
