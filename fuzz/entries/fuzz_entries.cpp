#include "fuzz_entries.h"

namespace qlm_fuzz {

std::span<const FuzzEntry> AllFuzzEntries() {
  static constexpr FuzzEntry kEntries[] = {
      {"setting_xml", &FuzzSettingXml},   {"settings_file", &FuzzSettingsFile},
      {"registry_hex", &FuzzRegistryHex}, {"ini_profile", &FuzzIniProfile},
      {"launch_param", &FuzzLaunchParam}, {"string_list", &FuzzStringList},
      {"contacts_xml", &FuzzContactsXml}, {"white_list", &FuzzWhiteList},
      {"proxy_text", &FuzzProxyText},     {"transfer_file", &FuzzTransferFile},
  };
  return kEntries;
}

}  // namespace qlm_fuzz
