// show-user: a support command that prints a user's stored settings straight
// from <data dir>/<short uid>/Setting.ncfg, without starting the module.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "common/status.h"

namespace host {

// The entries of the user section, by key, deciphered with the user-settings
// key from a file sealed for `shortUid`.
common::Status LoadStoredUserSettings(const std::wstring& path, const std::wstring& shortUid,
                                      std::map<std::wstring, std::wstring>& entries);

// Prints "KEY=VALUE" lines sorted by key, secrets as ***. `uid` may be the
// short or the full id. The result is an exit code.
int ShowUser(const std::string& uid, std::ostream& out, std::ostream& err);

}  // namespace host
