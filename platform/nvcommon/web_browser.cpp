#include "nvcommon/web_browser.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cwctype>
#include <string_view>

#include "common/str_conv.h"

namespace QLMFunction {
namespace {

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

bool IsSpaceOrControl(wchar_t c) { return c <= L' ' || (c >= 0x7f && c <= 0x9f); }

}  // namespace

bool IsWebAddress(const std::wstring& address) {
  std::wstring_view rest;
  for (std::wstring_view scheme : {std::wstring_view(L"http://"), std::wstring_view(L"https://")}) {
    if (StartsWithIgnoringCase(address, scheme))
      rest = std::wstring_view(address).substr(scheme.size());
  }
  if (rest.empty()) return false;
  return std::none_of(address.begin(), address.end(), IsSpaceOrControl);
}

bool OpenWebBrowser(const std::wstring& address) {
  if (!IsWebAddress(address)) return false;
  // Started detached (the toolkit forks twice), so the opener is never our
  // child: nothing to wait for on the UI thread and no zombie, and no thread
  // of ours outliving a module that gets unloaded.
  QProcess opener;
  opener.setProgram(QStringLiteral("xdg-open"));
  opener.setArguments({QString::fromStdString(CStrConv::unicode_2_utf8(address))});
  opener.setStandardInputFile(QProcess::nullDevice());  // never the host's terminal
  return opener.startDetached();
}

}  // namespace QLMFunction
