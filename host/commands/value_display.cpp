#include "commands/value_display.h"

#include "common/str_conv.h"
#include "nvcommon/setting_catalogue.h"

namespace host {

std::string DisplayValue(std::wstring_view key, std::wstring_view value) {
  if (!value.empty() && nvcommon::IsPasswordKey(key)) return "***";
  return CStrConv::unicode_2_utf8(value);
}

std::string DisplayEntry(std::wstring_view key, std::wstring_view value) {
  return CStrConv::unicode_2_utf8(key) + "=" + DisplayValue(key, value);
}

}  // namespace host
