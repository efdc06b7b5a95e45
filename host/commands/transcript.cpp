/*
 * Formats an event by the texts it carries, not by its code, and prints the collected lines in the
 * order they were added.
 */
#include "commands/transcript.h"

#include "commands/value_display.h"
#include "common/str_conv.h"

namespace host {

std::string FormatEvent(const QueuedEvent& event) {
  std::string line = "event " + std::to_string(event.code) + " ";
  // The first text decides: the event's numbers are then left out, and a missing second text shows
  // as an empty value.
  if (event.firstText) {
    line += DisplayEntry(*event.firstText, event.secondText.value_or(L""));
  } else if (event.secondText) {
    line += std::to_string(event.first) + " " + DisplayText(*event.secondText);
  } else {
    line += std::to_string(event.first) + " " + std::to_string(event.second);
  }
  return line;
}

void Transcript::PrintTo(std::ostream& out) const {
  for (const auto& line : lines_) out << line << '\n';
}

}  // namespace host
