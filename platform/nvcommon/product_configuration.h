// The installation's product configuration, <app dir>/Data/NVSetting.ini,
// section [NVSetting], read at each call so an edited file takes effect.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nvcommon {

std::string ProductConfigurationPath();
// The entry's text, or nullopt when the entry is absent (an empty entry is present).
std::optional<std::wstring> ProductConfigurationValue(std::wstring_view name);

}  // namespace nvcommon
