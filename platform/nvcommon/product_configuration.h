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

// The file as one read found it, for a caller that needs several entries
// of one moment (the edition and the corporate id of one save) without
// opening it for each.
class ProductConfiguration {
 public:
  static ProductConfiguration Read();
  // As ProductConfigurationValue.
  std::optional<std::wstring> Value(std::wstring_view name) const;
  // QLMMode as the edition functions answer it, 0 when absent.
  int EditionMode() const;
  // "Standalone" is "1".
  bool IsStandalone() const;

 private:
  std::optional<std::string> bytes_;
};

}  // namespace nvcommon
