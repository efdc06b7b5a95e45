// The host's window texts come from the string tables, so they follow the
// language as the module's windows do.
#pragma once

#include <QString>

#include "nvcommon/resource_strings.h"

namespace host {

inline QString HostText(const char* key) {
  return QString::fromStdWString(QLMFunction::GetDefineString(key));
}

}  // namespace host
