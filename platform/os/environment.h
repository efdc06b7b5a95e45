// Where things are, from the QLM_* variables or the XDG defaults. Every
// folder ends with '/'. Read at each call, so tests can point them elsewhere.
#pragma once

#include <string>

namespace os {

std::string AppDirectory();        // QLM_APP_DIR
std::string DataDirectory();       // QLM_DATA_DIR, else $XDG_CONFIG_HOME/norvo/
std::string RegistryDirectory();   // QLM_REGISTRY_DIR, else /var/lib/norvo/registry/
std::string AutostartDirectory();  // QLM_AUTOSTART_DIR, else $XDG_CONFIG_HOME/autostart/
std::string ServiceDirectory();    // QLM_SERVICE_DIR, else /etc/systemd/system/
std::string LogFilePath();         // QLM_LOG_FILE, else <data dir>/logs/client.log
std::string DownloadDirectory();   // $XDG_DOWNLOAD_DIR, else ~/Downloads/
// QLM_ADMIN 1/0 when set, else whether the effective uid is 0.
bool IsAdministrator();
// True while the variable holds exactly "1".
bool FlagVariable(const char* name);

// The process's own arguments joined by single spaces (/proc/self/cmdline).
std::wstring ProcessCommandLine();

}  // namespace os
