#pragma once

#include <string>

namespace host {

// --help: what the host is, its commands, options, variables and examples.
std::string UsageText();
// --version
std::string VersionText();

}  // namespace host
