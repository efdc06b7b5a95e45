// The system proxy's credentials that the user chose to keep:
// KSProxySaveIEPasswd (13), KSProxyIEUser (14) and KSProxyIEPasswd (15). The
// password is kept enciphered as KSProxyPasswd is; one that an earlier
// version saved in the clear still reads back.
#pragma once

#include <string>

#include "qlm/app_core.h"

namespace proxy {

struct ProxyCredentials {
  std::wstring user;
  std::wstring password;

  ~ProxyCredentials();
};

// All of these do nothing (or answer nothing saved) without a core.
bool CredentialsSaved(qlm::IAppCore* core);
ProxyCredentials ReadSavedCredentials(qlm::IAppCore* core);
// Writes the save flag; with it set, the credentials too; with it clear, the
// saved user name and password are removed.
void WriteSavedCredentials(qlm::IAppCore* core, bool save, const ProxyCredentials& credentials);

// The stored forms of the password, both ways.
std::wstring EncipherSavedPassword(const std::wstring& password);
std::wstring ReadSavedPassword(const std::wstring& stored);

}  // namespace proxy
