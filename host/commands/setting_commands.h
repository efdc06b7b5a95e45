// get, set and list: the settings commands, carried out through the module's
// "setting_interface" alone.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "common/status.h"
#include "nvcommon/setting_catalogue.h"
#include "qlm/setting.h"

namespace host {

// The settings of a family that the commands know: the catalogue without its
// markers (user ids 1 to 83 and 85 to 92).
std::vector<const nvcommon::SettingKey*> KnownKeys(Family family);
const nvcommon::SettingKey* FindKnownKey(Family family, std::wstring_view name);

// Made before the module starts: an unknown key (of get, or any of set's) is
// a usage error, so nothing is changed. Empty when fine, else one line.
std::string CheckCommandKey(const HostOptions& options);

// The stored value (or the catalogue default) through the module, with a
// buffer that grows until the value fits.
common::Status ReadSetting(qlm::IQLMSetting& settings, Family family,
                           const nvcommon::SettingKey& key, std::wstring& value);

// Runs get, set or list. The result is an exit code; errors go to `err`.
int RunSettingCommand(const HostOptions& options, qlm::IQLMSetting& settings, std::ostream& out,
                      std::ostream& err);

}  // namespace host
