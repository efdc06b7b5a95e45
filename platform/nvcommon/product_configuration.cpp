#include "nvcommon/product_configuration.h"

#include <utility>

#include "common/file_system.h"
#include "nvcommon/c_integer.h"
#include "nvcommon/qlm_function.h"
#include "os/environment.h"
#include "os/ini_profile.h"

namespace nvcommon {
namespace {

constexpr std::wstring_view kSection = L"NVSetting";

}  // namespace

std::string ProductConfigurationPath() { return os::AppDirectory() + "Data/NVSetting.ini"; }

std::optional<std::wstring> ProductConfigurationValue(std::wstring_view name) {
  return ProductConfiguration::Read().Value(name);
}

ProductConfiguration ProductConfiguration::Read() {
  ProductConfiguration configuration;
  std::string bytes;
  if (common::ReadRegularFile(ProductConfigurationPath(), bytes, common::FinalLink::kFollow).ok())
    configuration.bytes_ = std::move(bytes);
  return configuration;
}

std::optional<std::wstring> ProductConfiguration::Value(std::wstring_view name) const {
  if (!bytes_) return std::nullopt;
  // The profile reader answers a default for an absent entry; only an absent
  // entry can answer two different defaults.
  constexpr std::wstring_view kFirstMark = L"\x01";
  constexpr std::wstring_view kSecondMark = L"\x02";
  std::wstring first = os::ParseProfileString(*bytes_, kSection, name, kFirstMark);
  if (first != kFirstMark) return first;
  std::wstring second = os::ParseProfileString(*bytes_, kSection, name, kSecondMark);
  if (second != kSecondMark) return second;
  return std::nullopt;
}

int ProductConfiguration::EditionMode() const {
  std::optional<std::wstring> mode = Value(L"QLMMode");
  return mode ? ParseCInteger(*mode) : 0;
}

bool ProductConfiguration::IsStandalone() const { return Value(L"Standalone") == L"1"; }

}  // namespace nvcommon

namespace QLMFunction {

bool GetNVSetting(std::wstring_view name, std::wstring& value) {
  std::optional<std::wstring> found = nvcommon::ProductConfigurationValue(name);
  if (!found) return false;
  value = std::move(*found);
  return true;
}

}  // namespace QLMFunction
