// What --events prints: the module's events and the service calls worth
// seeing, one line each, in the order they happened. Printed after the
// command's own output.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/event_queue.h"

namespace host {

// "event 701 KSAutoHideRun=1" for the codes that carry a key and a value,
// "event 709 0 Alice" for the nickname, "event 703 0 1" for the others.
std::string FormatEvent(const QueuedEvent& event);

class Transcript {
 public:
  void AddEvent(const QueuedEvent& event) { lines_.push_back(FormatEvent(event)); }
  void AddLine(std::string line) { lines_.push_back(std::move(line)); }
  const std::vector<std::string>& lines() const { return lines_; }
  void PrintTo(std::ostream& out) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace host
