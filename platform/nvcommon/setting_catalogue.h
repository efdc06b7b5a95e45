// The catalogue of every setting the client keeps: its id (the index in its
// family's table), its name and its compiled default. The shared library's
// id-based operations and the settings module read the same tables.
#pragma once

#include <span>
#include <string_view>

namespace nvcommon {

enum class SettingKind { kInteger, kRectangle, kList, kText, kPassword, kMode, kMarker };

struct SettingKey {
  int id;
  const wchar_t* name;
  const wchar_t* defaultValue;
  SettingKind kind;
};

enum class SettingFamily { kApplication, kUser };

// 22 application keys, ids 0 to 21.
std::span<const SettingKey> AppSettingKeys();
// 94 user keys, ids 0 to 93: marker 0, settings 1 to 83, marker 84, extended
// keys 85 to 92, marker 93.
std::span<const SettingKey> UserSettingKeys();

inline constexpr int kAppKeyCount = 22;
inline constexpr int kUserKeyCount = 94;
inline constexpr int kUserFirstSetting = 1;  // after KSKeyBegin
inline constexpr int kUserSettingsEnd = 84;  // KSKeyEnd, not included
inline constexpr int kUserExtendedFirst = 85;
inline constexpr int kUserExtendedEnd = 93;  // KSExtKeyEnd, not included
inline constexpr int kAppProxyFirst = 6;     // KSProxyUseProxy
inline constexpr int kAppProxyLast = 12;     // KSProxyPasswd, included
inline constexpr int kMaxKeyLength = 99;

// The entry of an id, or nullptr when out of range.
const SettingKey* FindAppKey(int id);
const SettingKey* FindUserKey(int id);
// The name of an id that exists (an id out of range is a programming error).
const wchar_t* AppKeyName(int id);
const wchar_t* UserKeyName(int id);
// The entry of a name in either family, or nullptr.
const SettingKey* FindKeyByName(std::wstring_view name, SettingFamily family);
// Whether `name` is a key of the password kind in either family.
bool IsPasswordKey(std::wstring_view name);

// Whether `value` is written as `kind` writes it: integer, decimal text of
// at most 19 digits ("-" first for a negative one); rectangle, four of them
// separated by commas; mode, two digits that are each 0 or 1. Any text is
// of the other kinds.
bool IsValueOfKind(SettingKind kind, std::wstring_view value);
// That rule in words, for a message ("a whole number, such as 3128");
// empty for the kinds that take any text.
std::string_view KindRule(SettingKind kind);

}  // namespace nvcommon

// Ids by name, for readable call sites: AppKey::KSAutoStart, UserKey::KSNickBuffer.
namespace AppKey {
enum : int {
  KSAutoStart = 0,
  KSDefaultLogin = 1,
  KSAutoHideRun = 2,
  KSHideTrayIcon = 3,
  KSRemoteHeaderAutoHide = 4,
  KSShowNotifyAnyway = 5,
  KSProxyUseProxy = 6,
  KSProxyType = 7,
  KSProxyHost = 8,
  KSProxyPort = 9,
  KSProxyNeedAuth = 10,
  KSProxyUsername = 11,
  KSProxyPasswd = 12,
  KSProxySaveIEPasswd = 13,
  KSProxyIEUser = 14,
  KSProxyIEPasswd = 15,
  KSServiceRun = 16,
  KSAppStartUpMode = 17,
  KSAppExitNormal = 18,
  KSAppLanguage = 19,
  KSAppLogLevel = 20,
  KSAppMiniContactor = 21,
};
}  // namespace AppKey

namespace UserKey {
enum : int {
  KSKeyBegin = 0,
  KSMainWndRC = 1,
  KSContactFlat = 2,
  KSContactFlatRC = 3,
  KSContactVisible = 4,
  KSContractMainPanel = 5,
  KSAutoReply = 6,
  KSAutoReplyContent = 7,
  KSAllowVisit = 8,
  KSAllowVisitType = 9,
  KSVisitPassword = 10,
  KSVisitRandomPassword = 11,
  KSSpecifyUserVisit = 12,
  KSSpecifyUserList = 13,
  KSBlockUserList = 14,
  KSFileTransferType = 15,
  KSFileSavePath = 16,
  KSExitClearHistory = 17,
  KSAllowFriendsVisit = 18,
  KSRemoteConnectHistory = 19,
  KSFolderSharePassword = 20,
  KSQueryRebootNoMoreAsk = 21,
  KSAutoLockRun = 22,
  KSUnlockPassword = 23,
  KSSettingLock = 24,
  KSSettingAppExitLock = 25,
  KSSettingUnlockPwd = 26,
  KSDisnotifyRemoteCtrl = 27,
  KSDisnotifyRemoteFile = 28,
  KSDisnotifyFirendSub = 29,
  KSDisnotifySysInfo = 30,
  KSDisnotifyFriendState = 31,
  KSNoitfyIntervalHeadline = 32,
  KSUpdateCheckerLastCheck = 33,
  KSUpdateCheckerSkipVer = 34,
  KSVNCREMOVEWALLPAPER = 35,
  KSVNCREMOVEAERO = 36,
  KSVNCTURBOMODE = 37,
  KSVNCREMOVEDRAGMODE = 38,
  KSVNCPOLLFULLSCREEN = 39,
  KSVNCPOLLONEVENTONLY = 40,
  KSVNCPOLLFOREGROUND = 41,
  KSVNCPOLLCONSOLEONLY = 42,
  KSVNCPOLLUNDERCURSOR = 43,
  KSVNCENABLELOCALINPUT = 44,
  KSVNCENABLELOCALBLANKMONITOR = 45,
  KSVNCENABLESOFTWARECAD = 46,
  KSVNC_VR_CUSTOM_SET = 47,
  KSVNC_VR_CUSTOM_AUTODETECT = 48,
  KSVNC_VR_CUSTOM_ENCODING = 49,
  KSVNC_VR_CUSTOM_COLOR = 50,
  KSVNC_VR_CUSTOM_ENABLE_CACHE = 51,
  KSVNC_VR_CUSTOM_ENABLE_COMPRESS = 52,
  KSVNC_VR_CUSTOM_COMPRESS_LEVEL = 53,
  KSVNC_VR_CUSTOM_ENABLE_JPEG_COMPRESSION = 54,
  KSVNC_VR_CUSTOM_JPEG_COMPRESSION_LEVEL = 55,
  KSVNC_FRM_ZOOM = 56,
  KSVNC_FRM_GRAPHIC = 57,
  KSVNC_FRM_VIEW_ONLY = 58,
  KSVNC_FRM_DISABLE_SRV_INPUT = 59,
  KSVNC_FRM_MAX_INIT = 60,
  KSVNC_FRM_SHOW_KBPS = 61,
  KSVNC_MON_NO_ALPHA_CAPTURE = 62,
  KSContactorTreeSort = 63,
  KSContactorTreeGroup = 64,
  KSContactorWndShow = 65,
  KSContactorWndAttached = 66,
  KSContactorWndPos = 67,
  KSQReplayClickSend = 68,
  KSQLinkClickSend = 69,
  KSLastSendFile = 70,
  KSLastSendFolder = 71,
  KSNickBuffer = 72,
  KSForceTCPTrans = 73,
  KSAutoSwitchDND = 74,
  KSAutoSwitchAway = 75,
  KSAutoSwitchChatDND = 76,
  KSContactorAutoBind = 77,
  KSContactorBindAccount = 78,
  KSContactorBindPassword = 79,
  KSContactorLastBind = 80,
  KSContactorBindShow = 81,
  KSRemoteViewerIdolCheck = 82,
  KSRemoteViewerIdolCheckTime = 83,
  KSKeyEnd = 84,
  KSExtSyncSettings = 85,
  KSExtSyncSettingsKey = 86,
  KSExtQHRule = 87,
  KSAutoSwitchDNDBuffer = 88,
  KSExtContactorAutoBind = 89,
  KSExtContactorBindAccount = 90,
  KSExtContactorBindPassword = 91,
  KSExtRemoteRequestReadonly = 92,
  KSExtKeyEnd = 93,
};
}  // namespace UserKey
