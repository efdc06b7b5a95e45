#include "os/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "common/file_system.h"
#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "os/process_arguments.h"

namespace os {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// An empty path stays empty, since a slash added to it would turn it into the file system root.
std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string HomeDirectory() {
  std::string home = Variable("HOME");
  if (home.empty()) {
    // No HOME (a service): the password database still knows the folder.
    if (const passwd* entry = ::getpwuid(::geteuid())) home = entry->pw_dir ? entry->pw_dir : "";
  }
  return WithSlash(home.empty() ? std::string("/") : home);
}

// XDG: a relative path in a variable is invalid and is ignored.
std::string XdgDirectory(const char* name, const char* homeRelativeDefault) {
  // With HOME=/home/u, XDG_CONFIG_HOME=/srv/c gives "/srv/c/", while "conf" is not absolute and
  // gives "/home/u/.config/".
  std::string value = Variable(name);
  if (!value.empty() && value.front() == '/') return WithSlash(value);
  return HomeDirectory() + homeRelativeDefault;
}

std::string ConfigHome() { return XdgDirectory("XDG_CONFIG_HOME", ".config/"); }

// Unlike the XDG variables, an override is taken even when relative. The fallback comes back
// unchanged, so it must already end in '/'.
std::string DirectoryOr(const char* name, const std::string& fallback) {
  std::string value = Variable(name);
  return value.empty() ? fallback : WithSlash(value);
}

}  // namespace

std::string AppDirectory() {
#ifdef QLM_INSTALLED_APP_DIR
  return DirectoryOr("QLM_APP_DIR", WithSlash(QLM_INSTALLED_APP_DIR));
#else
  return DirectoryOr("QLM_APP_DIR", "/usr/share/norvo/");
#endif
}

std::string DataDirectory() { return DirectoryOr("QLM_DATA_DIR", ConfigHome() + "norvo/"); }

std::string RegistryDirectory() {
  return DirectoryOr("QLM_REGISTRY_DIR", "/var/lib/norvo/registry/");
}

std::string AutostartDirectory() {
  return DirectoryOr("QLM_AUTOSTART_DIR", ConfigHome() + "autostart/");
}

std::string ServiceDirectory() { return DirectoryOr("QLM_SERVICE_DIR", "/etc/systemd/system/"); }

std::string LogFilePath() {
  std::string value = Variable("QLM_LOG_FILE");
  return value.empty() ? DataDirectory() + "logs/client.log" : value;
}

std::string DownloadDirectory() { return XdgDirectory("XDG_DOWNLOAD_DIR", "Downloads/"); }

bool IsAdministrator() {
  std::string forced = Variable("QLM_ADMIN");
  if (forced == "1") return true;
  if (forced == "0") return false;
  // Reached for values other than "1" and "0" too, not just when the variable is unset.
  return ::geteuid() == 0;
}

bool FlagVariable(const char* name) { return Variable(name) == "1"; }

std::wstring ProcessCommandLine() {
  // The argument memory itself holds what /proc/self/cmdline shows; read in
  // place, no copy of a secret among the arguments is left in a buffer.
  const std::span<char> memory = ArgumentMemory();
  std::string bytes(memory.begin(), memory.end());
  if (memory.empty() &&
      !common::ReadRegularFile("/proc/self/cmdline", bytes, common::FinalLink::kFollow).ok())
    return {};
  // Arguments end with NUL each; the last one's NUL is not a separator.
  if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  for (char& c : bytes) {
    if (c == '\0') c = ' ';
  }
  // The arguments may carry a secret (the launch parameter's visit code).
  std::wstring commandLine = CStrConv::utf8_2_unicode(bytes);
  common::SecureWipe(bytes);
  return commandLine;
}

}  // namespace os
