// The one reader of a setting from a store: the buffer grows until the
// answer fits or the room allowed for the value is used up.
#pragma once

#include <string>

#include "nvcommon/setting_catalogue.h"

namespace qlm {
class IQLMSetting;
}

namespace nvcommon {

// The largest room any read gives a value: 1 MiB of characters.
inline constexpr int kLargestSettingRoom = (1 << 20) / static_cast<int>(sizeof(wchar_t));

// Reads `name` of `family`: the stored value, or `defaultValue` when none is
// stored. `room` counts characters with the terminator. False, `value`
// untouched, when the value needs more room or the store refuses (no user
// loaded).
bool ReadSetting(qlm::IQLMSetting& store, SettingFamily family, const wchar_t* name,
                 const wchar_t* defaultValue, std::wstring& value, int room = kLargestSettingRoom);

}  // namespace nvcommon
