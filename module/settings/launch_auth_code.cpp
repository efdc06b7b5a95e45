// A visit code handed over on the client's command line as
// "-appStartup|0|<enciphered query>", taken into the user's settings at login.
#include <cwctype>
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "nvcommon/nv_url_param.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "os/environment.h"
#include "settings/cqlm_setting.h"

// Cuts the parameter out of the command line, splits it at the bars, deciphers the last part and
// looks up authcode in the resulting query. Only a parameter with fewer than three parts gives -1;
// 0 covers both a code taken and nothing to take, so the result does not tell whether the settings
// changed.
int CQLMSetting::ApplyLaunchAuthCode() {
  const std::wstring commandLine = commandLine_ ? commandLine_() : os::ProcessCommandLine();
  const std::size_t start = commandLine.find(L"-appStartup");
  if (start == std::wstring::npos) return 0;
  // The parameter ends at the first space or at the end of the line, so the enciphered part must
  // not contain a space.
  const std::size_t end = commandLine.find(L' ', start);
  const std::wstring parameter =
      commandLine.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);

  std::vector<std::wstring> parts;
  QLMFunction::GetStringList(parameter, parts, L"|", 0);
  if (parts.size() < 3) return -1;
  if (parts[1] != L"0") return 0;

  const std::string query = QLMFunction::NVDecrypt(CStrConv::unicode_2_utf8(parts.back()), 0);
  const std::string authCode = CNVUrlParam(query).GetValue("authcode");
  if (authCode.empty()) return 0;
  std::wstring visitPassword = CStrConv::utf8_2_unicode(authCode);
  for (wchar_t& c : visitPassword) c = static_cast<wchar_t>(std::towupper(c));
  QLMFunction::SetUserSetting(core(), UserKey::KSAllowVisitType, 1);
  QLMFunction::SetUserSetting(core(), UserKey::KSVisitPassword, visitPassword);
  return 0;
}
