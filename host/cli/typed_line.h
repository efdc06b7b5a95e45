// One value line from standard input. Passwords are given as "-" so they
// stay out of the process list; at a terminal they must not show on the
// screen either.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The next line of `in` without its line end; nullopt at the end of input.
// When `in` is std::cin and standard input is a terminal, asks for `what` on
// standard error and turns the terminal's echo off while the line is typed.
std::optional<std::string> ReadValueLine(std::istream& in, std::string_view what);

}  // namespace host
