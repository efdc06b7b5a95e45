/*
 * Splits a text at each separator and keeps empty pieces: "a,,b" with "," gives "a", "" and "b"
 * and returns 3, and an empty text gives one empty item.
 */
#include <string>
#include <vector>

#include "nvcommon/qlm_function.h"

namespace QLMFunction {

int GetStringList(const std::wstring& text, std::vector<std::wstring>& items,
                  const std::wstring& separator, int) {
  items.clear();
  // An empty separator would match at `start` forever without advancing the loop below.
  if (separator.empty()) {
    items.push_back(text);
    return 1;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t found = text.find(separator, start);
    if (found == std::wstring::npos) break;
    items.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  items.push_back(text.substr(start));
  return static_cast<int>(items.size());
}

}  // namespace QLMFunction
