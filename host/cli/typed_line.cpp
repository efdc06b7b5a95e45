#include "cli/typed_line.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace host {
namespace {

// Echo off for its lifetime, when the terminal lets it be changed. Input
// typed ahead is kept: it may be the line itself.
class HiddenTyping {
 public:
  HiddenTyping() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
  }
  ~HiddenTyping() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  HiddenTyping(const HiddenTyping&) = delete;
  HiddenTyping& operator=(const HiddenTyping&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

std::optional<std::string> ReadLine(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::optional<std::string> ReadValueLine(std::istream& in, std::string_view what) {
  if (&in != &std::cin || ::isatty(STDIN_FILENO) == 0) return ReadLine(in);
  std::optional<std::string> line;
  {
    HiddenTyping hidden;
    std::cerr << what << ": " << std::flush;
    line = ReadLine(in);
  }
  // The Enter that ended the line was not echoed either.
  std::cerr << '\n';
  return line;
}

}  // namespace host
