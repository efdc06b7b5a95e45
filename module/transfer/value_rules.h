// What a value of a setting must look like to be taken from a file: the
// rule of its kind in the catalogue, text that a settings file can hold, and
// for a proxy user name or password no control character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "nvcommon/setting_catalogue.h"

namespace transfer {

// Why `value` cannot be a value of `key`, in words ("not a whole number");
// nullopt when it can.
std::optional<std::string> RefuseValue(const nvcommon::SettingKey& key, std::wstring_view value);

// The rule every value meets, catalogued or not: no character that XML 1.0
// cannot hold (controls other than tab, line feed and carriage return,
// U+FFFE, U+FFFF, lone surrogates).
std::optional<std::string> RefuseText(std::wstring_view value);

}  // namespace transfer
