// The keys that the client ships with, read from the product configuration
// (<app dir>/Data/NVSetting.ini) so that an installation can change them;
// the compiled values are only the defaults.
#pragma once

#include <string>

namespace nvcommon {

// UserSettingsSeed: 16 hexadecimal characters.
std::string UserSettingsSeed();
// ProxyPasswordKey: the 16-bit key of the proxy password cipher, decimal.
unsigned short ProxyPasswordKey();
// LaunchParamKey: the key text of NVDecrypt.
std::string LaunchParamKey();

}  // namespace nvcommon
