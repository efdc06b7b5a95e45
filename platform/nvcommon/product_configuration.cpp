/*
 * Looks up one entry of the installation's ini file and tells an absent entry from an empty one.
 * Each lookup reads the whole file again and keeps nothing between calls; a file that can't be
 * read counts as an absent entry.
 */
#include "nvcommon/product_configuration.h"

#include "common/file_system.h"
#include "nvcommon/qlm_function.h"
#include "os/environment.h"
#include "os/ini_profile.h"

namespace nvcommon {
namespace {

constexpr std::wstring_view kSection = L"NVSetting";

}  // namespace

std::string ProductConfigurationPath() { return os::AppDirectory() + "Data/NVSetting.ini"; }

std::optional<std::wstring> ProductConfigurationValue(std::wstring_view name) {
  std::string bytes;
  if (!common::ReadRegularFile(ProductConfigurationPath(), bytes, common::FinalLink::kFollow).ok())
    return std::nullopt;
  // The profile reader answers a default for an absent entry; only an absent
  // entry can answer two different defaults.
  constexpr std::wstring_view kFirstMark = L"\x01";
  constexpr std::wstring_view kSecondMark = L"\x02";
  std::wstring first = os::ParseProfileString(bytes, kSection, name, kFirstMark);
  if (first != kFirstMark) return first;
  // Parses the same bytes again, so both answers describe one state of the file. An entry that
  // really holds \x01 matches the first mark, but answers \x01 here too, differs from \x02 and is
  // returned.
  std::wstring second = os::ParseProfileString(bytes, kSection, name, kSecondMark);
  if (second != kSecondMark) return second;
  return std::nullopt;
}

}  // namespace nvcommon

namespace QLMFunction {

bool GetNVSetting(std::wstring_view name, std::wstring& value) {
  std::optional<std::wstring> found = nvcommon::ProductConfigurationValue(name);
  if (!found) return false;
  value = std::move(*found);
  return true;
}

}  // namespace QLMFunction
