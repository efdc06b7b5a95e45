// GetStringList over arbitrary text and separators: the items joined with
// the separator give the text back, and no item holds the separator.
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "nvcommon/qlm_function.h"

namespace qlm_fuzz {

int FuzzStringList(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::size_t separatorLength = input.TakeByte() % 4;
  const std::wstring all = CStrConv::utf8_2_unicode(input.bytes);
  const std::wstring separator = all.substr(0, separatorLength);
  const std::wstring text = all.substr(separator.size());

  std::vector<std::wstring> items = {L"stale"};
  const int count = QLMFunction::GetStringList(text, items, separator, 0);
  FUZZ_CHECK(count == static_cast<int>(items.size()));
  FUZZ_CHECK(count >= 1);
  std::wstring joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += separator;
    joined += items[i];
    FUZZ_CHECK(separator.empty() || items[i].find(separator) == std::wstring::npos);
  }
  FUZZ_CHECK(joined == text);
  return 0;
}

}  // namespace qlm_fuzz
