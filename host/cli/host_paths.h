// Where the host finds the module and the installation folder.
#pragma once

#include <optional>
#include <string>

#include "common/file_system.h"
#include "common/status.h"

namespace host {

// The folder of the running executable.
std::string ExecutableDirectory();

// In the build tree the module sits in <exe>/../lib/; installed, in
// <exe>/../<libdir>/norvo/.
std::string DefaultModulePath(const std::string& executableDirectory);

// --module, else QLM_MODULE, else the default.
std::string ResolveModulePath(const std::optional<std::string>& option);

// When QLM_APP_DIR is unset: the installed share folder when it has
// resources/, else the source tree, so a build tree works as it is. A build
// without the source-tree fallback (the packages) always takes the installed one.
void EnsureAppDirectoryVariable();

// Creates the data folder when missing and proves it writable with a probe
// file, so a bad QLM_DATA_DIR is reported before the module starts.
common::Status CheckDataFolder(common::FileSystem& fs, const std::string& dataDirectory);

}  // namespace host
