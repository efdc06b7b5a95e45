#include "nvcommon/typed_user_id.h"

namespace nvcommon {
namespace {

constexpr std::wstring_view kSpaces = L" \t\r\n\v\f\u3000";

}  // namespace

std::wstring TrimTypedUserId(std::wstring_view typed) {
  const std::size_t first = typed.find_first_not_of(kSpaces);
  if (first == std::wstring_view::npos) return {};
  const std::size_t last = typed.find_last_not_of(kSpaces);
  return std::wstring(typed.substr(first, last - first + 1));
}

}  // namespace nvcommon
