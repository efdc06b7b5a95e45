/*
 * Asks the module which proxy it would use for a target and prints the answer. RunProxyCommand
 * settles the target, opens a Qt application if there is a display, and then does the rest inside
 * RunInSession, where the settings service exists. The order matters because GetProxyInfo itself
 * may bring up the credentials dialog.
 */
#include "commands/proxy_command.h"

#include <QApplication>
#include <algorithm>
#include <cwchar>
#include <iterator>
#include <memory>

#include "commands/command_run.h"
#include "common/str_conv.h"
#include "core/exit_codes.h"
#include "core/host_session.h"
#include "nvcommon/resource_strings.h"
#include "window/gui_application.h"

namespace host {
namespace {

constexpr int kTextPlace = 256;
constexpr int kTypeSystem = 4;

int ReadNumber(qlm::IQLMSetting& settings, const wchar_t* key) {
  wchar_t buffer[16] = {};
  settings.GetAppConfig(key, buffer, 16, L"0");
  // A key that is not stored reads as "0", and text that does not begin with a number also gives
  // 0.
  return static_cast<int>(std::wcstol(buffer, nullptr, 10));
}

bool UsesSystemProxy(qlm::IQLMSetting& settings) {
  // Both settings must agree: with KSProxyUseProxy at 0 a stored type of 4 does not count.
  return ReadNumber(settings, L"KSProxyUseProxy") != 0 &&
         ReadNumber(settings, L"KSProxyType") == kTypeSystem;
}

}  // namespace

std::string DefaultProxyTarget() {
  return CStrConv::unicode_2_utf8(QLMFunction::GetDefineLink("Link_Account_Setting"));
}

void PrintProxyInfo(qlm::IQLMSetting& settings, const std::string& target, std::ostream& out) {
  int type = 0;
  int port = 0;
  int needAuth = 0;
  char host[kTextPlace] = {};
  char user[kTextPlace] = {};
  char password[kTextPlace] = {};
  const int result =
      settings.GetProxyInfo(target.c_str(), &type, host, &port, &needAuth, user, password);
  out << "result " << result << '\n' << "type " << type << '\n';
  // Only result 1 brings the proxy's details; any other result prints just the result and type
  // lines. The password shows as *** when there is one and as nothing when it is empty.
  if (result == 1) {
    out << "host " << host << '\n'
        << "port " << port << '\n'
        << "need-auth " << needAuth << '\n'
        << "user " << user << '\n'
        << "password " << (password[0] != '\0' ? "***" : "") << '\n';
  }
  std::fill(std::begin(password), std::end(password), '\0');
}

int RunProxyCommand(const HostOptions& options, int& argc, char** argv, std::ostream& out,
                    std::ostream& err) {
  const std::string target = options.target.empty() ? DefaultProxyTarget() : options.target;
  // The credentials dialog needs a window session; the command itself does not.
  std::unique_ptr<QApplication> application;
  // Held outside the lambda so that the application outlives the whole session run. It stays null
  // without a display, and the command still goes on.
  if (!MissingDisplay()) application = OpenGuiApplication(argc, argv, "proxy", err);
  return RunInSession(options, out, err, [&](HostSession& session) {
    qlm::IQLMSetting* settings = session.settings();
    if (settings == nullptr) {
      err << "qlm-host: the module did not register \"setting_interface\"\n";
      return kExitFailure;
    }
    // The credentials dialog speaks the language the settings choose.
    nvcommon::SelectLanguage(&session.core());
    // Said before PrintProxyInfo, since that call is the one that may need the dialog.
    if (application == nullptr && UsesSystemProxy(*settings))
      err << "qlm-host: proxy: no display: credentials the system proxy asks for cannot be "
             "asked of you, so such a dialog counts as cancelled\n";
    PrintProxyInfo(*settings, target, out);
    return kExitOk;
  });
}

}  // namespace host
