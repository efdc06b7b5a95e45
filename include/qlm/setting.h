// The service "setting_interface": the client's settings store.
//
// Keys and values are NUL-ended wide strings; a buffer size counts wchar_t
// including the terminator. Reserved integers are accepted and ignored.
#pragma once

namespace qlm {

// The answer of SetAppConfig and SetUserConfig for a change that was taken
// (it is in memory and its events were sent) but whose save did not reach
// the disk; the reason is in the log.
inline constexpr int kSettingNotSaved = -2;
// Their answer for a key or value holding a character that XML 1.0 cannot
// hold (below U+0020 except tab, LF and CR; U+FFFE, U+FFFF; a surrogate),
// and for a proxy user name or password (KSProxyUsername, KSProxyIEUser, and
// KSProxyPasswd, KSProxyIEPasswd once deciphered) holding any control
// character (below U+0020, DEL): nothing was taken and no event went out;
// the log names the key.
inline constexpr int kSettingNotStorable = -3;

class IQLMSetting {
 public:
  // 0 when the answer was copied; non-zero (and an empty buffer) when it did not fit.
  virtual int GetAppConfig(const wchar_t* key, wchar_t* buffer, int size,
                           const wchar_t* defaultValue) = 0;
  // 0, kSettingNotSaved or kSettingNotStorable.
  virtual int SetAppConfig(const wchar_t* key, const wchar_t* value, int reserved) = 0;
  // -1 while no user is loaded; else as GetAppConfig.
  virtual int GetUserConfig(const wchar_t* key, wchar_t* buffer, int size,
                            const wchar_t* defaultValue) = 0;
  // -1 while no user is loaded; else 0, kSettingNotSaved or kSettingNotStorable.
  virtual int SetUserConfig(const wchar_t* key, const wchar_t* value, int reserved) = 0;
  // -1 while no user is loaded; 0 when already stored; -1 after storing it.
  virtual int SetTempConfig(int reserved, const wchar_t* key, const wchar_t* value,
                            int reserved2) = 0;
  virtual int GetTempConfig(int reserved, const wchar_t* key, wchar_t* buffer, int size,
                            const wchar_t* defaultValue) = 0;
  // Always -1.
  virtual int GetUnsupported(int reserved, const wchar_t* key, wchar_t* buffer, int size,
                             const wchar_t* defaultValue) = 0;
  virtual int SetUnsupported(int reserved, const wchar_t* key, const wchar_t* value,
                             int reserved2) = 0;
  // Stores without an event and without a save.
  virtual int PutAppConfig(const wchar_t* key, const wchar_t* value, int reserved) = 0;
  // Waits for the next user load.
  virtual int PutUserConfig(const wchar_t* key, const wchar_t* value, int reserved) = 0;
  // 1 when a proxy is to be used, else 0. host, user and password are
  // 256-byte UTF-8 buffers and may be null; type, port and needAuth are required.
  virtual int GetProxyInfo(const char* target, int* type, char* host, int* port, int* needAuth,
                           char* user, char* password) = 0;
  // 1 when an entry with that flag and key existed, 0 when appended.
  virtual int AddSyncSetting(int flag, const wchar_t* key, const wchar_t* value) = 0;
  virtual int ClearSyncSettings() = 0;
  virtual int IsUserConfigLoaded() = 0;

 protected:
  ~IQLMSetting() = default;
};

}  // namespace qlm
