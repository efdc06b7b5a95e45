// The stored white list over arbitrary text: the ids split from it join
// back to the same text, and a join never passes its limit.
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "contacts/user_ids.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"

namespace qlm_fuzz {

int FuzzWhiteList(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::size_t limit = input.TakeByte();
  const std::wstring text = CStrConv::utf8_2_unicode(input.bytes);
  const std::vector<std::wstring> ids = contacts::SplitWhiteList(text);
  FUZZ_CHECK(contacts::JoinWhiteList(ids, std::wstring::npos) == text);
  const auto joined = contacts::JoinWhiteList(ids, limit);
  FUZZ_CHECK(joined ? *joined == text : text.size() > limit);
  return 0;
}

}  // namespace qlm_fuzz
