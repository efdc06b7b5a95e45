// A visit code handed over on the client's command line as
// "-appStartup|0|<enciphered query>", taken into the user's settings at login.
// The code is a secret: once taken it is erased from the process's argument
// memory, which every local user can read, and every copy made here is wiped.
#include <cwctype>
#include <string>
#include <vector>

#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "nvcommon/nv_url_param.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "os/environment.h"
#include "os/process_arguments.h"
#include "settings/cqlm_setting.h"

namespace {

// The copies of one reading, wiped however the reading ends.
struct LaunchTexts {
  std::wstring commandLine;
  std::wstring parameter;
  std::vector<std::wstring> parts;
  std::string payload;
  std::string query;
  std::string authCode;
  std::wstring visitPassword;

  ~LaunchTexts() {
    common::SecureWipe(commandLine);
    common::SecureWipe(parameter);
    for (std::wstring& part : parts) common::SecureWipe(part);
    common::SecureWipe(payload);
    common::SecureWipe(query);
    common::SecureWipe(authCode);
    common::SecureWipe(visitPassword);
  }
};

// Everything after "-appStartup|0|" in the argument memory: the parameter
// ends at a blank in the joined command line, so at a blank or a NUL there.
void EraseFromArguments(const std::wstring& parameter) {
  std::string bytes = CStrConv::unicode_2_utf8(parameter);
  const std::size_t second = bytes.find('|', bytes.find('|') + 1);
  if (second != std::string::npos) os::EraseArgumentText(os::ArgumentMemory(), bytes, second + 1);
  common::SecureWipe(bytes);
}

}  // namespace

int CQLMSetting::ApplyLaunchAuthCode() {
  LaunchTexts texts;
  texts.commandLine = commandLine_ ? commandLine_() : os::ProcessCommandLine();
  const std::size_t start = texts.commandLine.find(L"-appStartup");
  if (start == std::wstring::npos) return 0;
  const std::size_t end = texts.commandLine.find(L' ', start);
  texts.parameter =
      texts.commandLine.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);

  QLMFunction::GetStringList(texts.parameter, texts.parts, L"|", 0);
  if (texts.parts.size() < 3) return -1;
  if (texts.parts[1] != L"0") return 0;
  EraseFromArguments(texts.parameter);

  texts.payload = CStrConv::unicode_2_utf8(texts.parts.back());
  texts.query = QLMFunction::NVDecrypt(texts.payload, 0);
  texts.authCode = CNVUrlParam(texts.query).GetValue("authcode");
  if (texts.authCode.empty()) return 0;
  texts.visitPassword = CStrConv::utf8_2_unicode(texts.authCode);
  for (wchar_t& c : texts.visitPassword) c = static_cast<wchar_t>(std::towupper(c));
  QLMFunction::SetUserSetting(core(), UserKey::KSAllowVisitType, 1);
  QLMFunction::SetUserSetting(core(), UserKey::KSVisitPassword, texts.visitPassword);
  return 0;
}
