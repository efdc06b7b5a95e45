#include "settings/unreadable_file.h"

#include <ctime>

#include "common/file_system.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"

namespace {

// "20240131-235959", local time.
std::string TimestampNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

bool MoveUnreadableFileAside(common::FileSystem& fs, const std::wstring& path) {
  const std::string from = CStrConv::unicode_2_utf8(path);
  const std::wstring name = path.substr(path.rfind(L'/') + 1);
  const std::string base = from + ".corrupt-" + TimestampNow();
  std::string aside = base;
  for (int n = 2; fs.Exists(aside); ++n) aside = base + "-" + std::to_string(n);
  common::Status status = fs.Rename(from, aside);
  if (!status.ok()) {
    QLMFunction::WriteLogFormat(L"%s cannot be read and was not moved aside (%s); not saved", name,
                                status.ToString());
    return false;
  }
  QLMFunction::WriteLogFormat(L"%s cannot be read; moved aside to %s", name, aside);
  return true;
}
