// The module started on a fake host core in a private set of folders, its
// credentials dialog driven through the scripted runtime, and the desktop's
// proxy set through the environment that libproxy reads here.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frame/module_context.h"
#include "proxy/proxy_peers.h"
#include "support/fake_core.h"
#include "support/scripted_runtime.h"
#include "support/test_environment.h"

namespace ui {
class Dialog;
}

namespace proxy_test {

inline constexpr int kSaveFlagId = 13;  // KSProxySaveIEPasswd
inline constexpr int kUserId = 14;      // KSProxyIEUser
inline constexpr int kPasswordId = 15;  // KSProxyIEPasswd

class ProxyModuleTest : public ::testing::Test {
 protected:
  ProxyModuleTest();
  ~ProxyModuleTest() override;

  // The desktop names `address` ("host:port") as its HTTP proxy for every URL.
  void SetSystemProxy(const std::string& address);
  void SetSystemProxy(Peer peer) { SetSystemProxy("127.0.0.1:" + std::to_string(PeerPort(peer))); }
  void SetNoSystemProxy();

  std::wstring App(int id);
  void SetApp(int id, const std::wstring& value);
  // Credentials kept as the dialog keeps them (the password enciphered).
  void SaveCredentials(const std::wstring& user, const std::wstring& password);
  std::string SettingsFile() const;

  // The next credentials dialog: types these, sets "save" as given, OK.
  void ExpectCredentials(const std::wstring& user, const std::wstring& password, bool save = false);
  void ExpectCancel();

  qlm_test::TestEnvironment env;
  qlm_test::FakeAppCore core;
  qlm_test::ScriptedRuntimeScope runtime;
  qlm_module::ModuleContext module;
};

// What the dialog shows: its prompt, its reason line (empty when hidden),
// and its fields.
struct DialogView {
  std::wstring prompt;
  std::wstring reason;
  std::wstring user;
  std::wstring password;
  bool save = false;
};
DialogView ViewOf(ui::Dialog& dialog);

std::wstring Text(const char* key);

}  // namespace proxy_test
