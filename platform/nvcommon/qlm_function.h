// The client's shared library operations (namespace QLMFunction). Results
// follow the library's rule: true (non-zero) is success.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"
#include "nvcommon/log_format.h"
#include "qlm/app_core.h"

class CMarkup;
namespace nvcommon {
struct SettingsFileBinding;
}
namespace common {
class FileSystem;
}

namespace QLMFunction {

using qlm::IAppCore;

// ---- Settings by id. The id is the catalogue index of its family; the
// library names the key and calls "setting_interface" by name. Integer forms
// carry decimal text and keep the preset of `value` when nothing is read.
// Text reads answer the catalogue default when the key is not stored.
bool GetAppSetting(IAppCore* core, int id, int& value, int reserved = 0);
bool GetAppSetting(IAppCore* core, int id, std::wstring& value, int reserved = 0);
bool SetAppSetting(IAppCore* core, int id, int value, int reserved = 0);
bool SetAppSetting(IAppCore* core, int id, const std::wstring& value, int reserved = 0);
bool GetUserSetting(IAppCore* core, int id, int& value, int reserved = 0);
bool GetUserSetting(IAppCore* core, int id, std::wstring& value, int reserved = 0);
bool SetUserSetting(IAppCore* core, int id, int value, int reserved = 0);
bool SetUserSetting(IAppCore* core, int id, const std::wstring& value, int reserved = 0);

// ---- Product configuration: <app dir>/Data/NVSetting.ini, section
// [NVSetting]; true when the entry is present.
bool GetNVSetting(std::wstring_view name, std::wstring& value);

// ---- Directories, each ending with '/'. `create` 1 makes missing folders (0700).
bool GetAppDirectory(std::wstring& dir);
bool GetAppDataDirectory(std::wstring& dir, int create = 1);
// <data dir>/<short uid>/ of the logged-in user; false without a user id.
bool GetUserDataDirectory(IAppCore* core, std::wstring& dir, int create = 1);
// $XDG_DOWNLOAD_DIR (or ~/Downloads) + "/Norvo/".
bool GetUserDefaultFileRecvDirectory(IAppCore* core, std::wstring& dir, int create = 1);

// ---- Own identity, through "data_core".
bool QueryMyUID(IAppCore* core, std::wstring& uid);
bool QueryMyNick(IAppCore* core, std::wstring& nick);
// The own vCard record, qlm::kVCardRecordSize bytes.
bool QueryMyVCard(IAppCore* core, std::vector<unsigned char>& record);
// Callers preset `state` to 6; success with a state below 6 means logged in.
bool QueryMyState(IAppCore* core, int& state);
// "501@norvo.example/desktop" -> "501".
std::wstring GetShortUID(std::wstring_view uid);
// "501@norvo.example/desktop" -> "501@norvo.example".
std::wstring GetFullUIDWithOutRes(std::wstring_view uid);

// ---- Environment.
// The edition mode (EQLMMODE): QLMMode of the product configuration, default 0.
int GetQLMMode();
int QueryQLMMode(int* value = nullptr);
bool IsStandalone();     // "Standalone" is "1"
bool IsAboveVista();     // no secure-attention facility here: false
bool IsInAdmin();        // QLM_ADMIN, else the effective uid is 0
bool IsQuitAndUpdate();  // QLM_QUIT_AND_UPDATE=1 in the host's environment
bool IsServiceLock();    // QLM_SERVICE_LOCK=1 in the host's environment

// ---- Log: one line per call, "<time> <level> <text>", in the file when the
// call returns, or when the thread's open batch closes (client_log.h).
// Formats take %s for text and %d for integers; a long value is cut
// (log_format.h).
void WriteLog(std::wstring_view text);
void WriteLog(int level, std::wstring_view text);
template <typename... Args>
void WriteLogFormat(std::wstring_view format, const Args&... args) {
  WriteLog(nvcommon::FormatLogLine(format, {nvcommon::LogArg(args)...}));
}
template <typename... Args>
void WriteLogFormat(int level, std::wstring_view format, const Args&... args) {
  WriteLog(level, nvcommon::FormatLogLine(format, {nvcommon::LogArg(args)...}));
}

// ---- Events.
int NotifyEvent(IAppCore* core, int code, std::intptr_t first, std::intptr_t second, int flag);

// ---- Ciphers.
// The string cipher of enciphered settings values (hexadecimal text).
bool Encrypt(const std::wstring& text, unsigned short key, std::wstring& result);
bool Decrypt(const std::wstring& text, unsigned short key, std::wstring& result);
// Derives `keyLength` bytes from `seed` into `out` (room given in `length`,
// set to the bytes produced). False when the room is too small.
bool MakeEncryptKey(const char* seed, int seedLength, int keyLength, unsigned char* out,
                    int& length);
// The enciphered settings file: authenticated (AES-128-GCM) for `binding`
// (its role and owner), atomic, 0600. Loading also takes a file of the
// first version, which names no owner.
bool SaveXMLEncrypt(const CMarkup& doc, const std::wstring& path, const unsigned char* key,
                    int keyLength, const nvcommon::SettingsFileBinding& binding);
bool LoadEncryptXML(CMarkup& doc, const std::wstring& path, const unsigned char* key, int keyLength,
                    const nvcommon::SettingsFileBinding& binding);
// The same through `fs`, so that a caller's file system carries the file.
bool SaveXMLEncrypt(const CMarkup& doc, const std::wstring& path, const unsigned char* key,
                    int keyLength, const nvcommon::SettingsFileBinding& binding,
                    common::FileSystem& fs);
bool LoadEncryptXML(CMarkup& doc, const std::wstring& path, const unsigned char* key, int keyLength,
                    const nvcommon::SettingsFileBinding& binding, common::FileSystem& fs);
// LoadEncryptXML telling why: the read's own failure (NotFound,
// PermissionDenied, NotAFile, ...), or Corruption when the bytes do not
// authenticate or hold no document; InvalidArgument for a short key.
common::Status ReadEncryptXML(CMarkup& doc, const std::wstring& path, const unsigned char* key,
                              int keyLength, const nvcommon::SettingsFileBinding& binding,
                              common::FileSystem& fs);
// SaveXMLEncrypt telling why it failed.
common::Status WriteEncryptXML(const CMarkup& doc, const std::wstring& path,
                               const unsigned char* key, int keyLength,
                               const nvcommon::SettingsFileBinding& binding,
                               common::FileSystem& fs);
// The launch parameter cipher: lower-case hex of nonce, ciphertext and tag
// under LaunchParamKey. Anything else deciphers to the empty text.
std::string NVDecrypt(std::string_view hex, int reserved = 0);
std::string NVEncrypt(std::string_view plain);
bool GetMd5String32(std::string_view text, std::wstring& hex);

// ---- Lists. Splits `text` at `separator`; empty items are kept. The count.
int GetStringList(const std::wstring& text, std::vector<std::wstring>& items,
                  const std::wstring& separator, int reserved = 0);

// ---- Contacts.
// Each side has accepted the other: both relation codes are 1.
bool IsFriendShip(int relation1, int relation2);
// The local block list: the logged-in user's KSBlockUserList, ids joined with
// "," and compared exactly. Each change is an ordinary write of that setting.
// Without a user nothing is blocked and changes fail. An empty id, or one
// holding ",", can never be stored as itself, so adding it fails.
bool InLocalBlockList(IAppCore* core, const std::wstring& uid);
bool AddToLocalBlockList(IAppCore* core, const std::wstring& uid);
// True when the id is not blocked afterwards, also when it never was.
bool RemoveFromLocalBlockList(IAppCore* core, const std::wstring& uid);
// Every blocked id in the order they were added; false without a user.
bool GetLocalBlockList(IAppCore* core, std::vector<std::wstring>& uids);

}  // namespace QLMFunction
