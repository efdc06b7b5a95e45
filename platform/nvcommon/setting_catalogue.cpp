#include "nvcommon/setting_catalogue.h"

#include <iterator>
#include <string>
#include <string_view>

#include "nvcommon/catalogue_index.h"

namespace nvcommon {
namespace {

// Defaults are text whatever the kind, so an integer setting carries "0" and not a number. A new
// row goes at the end with the next id, and needs the same id in the AppKey enum and a higher
// kAppKeyCount; inserting one in the middle would shift every later id.
constexpr SettingKey kAppSettingKeys[] = {
    {0, L"KSAutoStart", L"0", SettingKind::kInteger},
    {1, L"KSDefaultLogin", L"0", SettingKind::kInteger},
    {2, L"KSAutoHideRun", L"0", SettingKind::kInteger},
    {3, L"KSHideTrayIcon", L"0", SettingKind::kInteger},
    {4, L"KSRemoteHeaderAutoHide", L"0", SettingKind::kInteger},
    {5, L"KSShowNotifyAnyway", L"0", SettingKind::kInteger},
    {6, L"KSProxyUseProxy", L"0", SettingKind::kInteger},
    {7, L"KSProxyType", L"0", SettingKind::kInteger},
    {8, L"KSProxyHost", L"", SettingKind::kText},
    {9, L"KSProxyPort", L"0", SettingKind::kInteger},
    {10, L"KSProxyNeedAuth", L"0", SettingKind::kInteger},
    {11, L"KSProxyUsername", L"", SettingKind::kText},
    {12, L"KSProxyPasswd", L"", SettingKind::kPassword},
    {13, L"KSProxySaveIEPasswd", L"0", SettingKind::kInteger},
    {14, L"KSProxyIEUser", L"", SettingKind::kText},
    {15, L"KSProxyIEPasswd", L"", SettingKind::kPassword},
    {16, L"KSServiceRun", L"0", SettingKind::kInteger},
    {17, L"KSAppStartUpMode", L"00", SettingKind::kMode},
    {18, L"KSAppExitNormal", L"0", SettingKind::kInteger},
    {19, L"KSAppLanguage", L"", SettingKind::kText},
    {20, L"KSAppLogLevel", L"0", SettingKind::kInteger},
    {21, L"KSAppMiniContactor", L"0", SettingKind::kInteger},
};
// Rows 0, 84 and 93 are markers that fence off the ranges 1 to 83 and 85 to 92, which the header's
// range constants repeat; a row added inside a range moves those constants and the UserKey ids
// after it. The name is the text a store is asked for, so its exact spelling and case matter:
// respelling one would ask for a different entry and no longer find a value stored under the old
// name.
constexpr SettingKey kUserSettingKeys[] = {
    {0, L"KSKeyBegin", L"", SettingKind::kMarker},
    {1, L"KSMainWndRC", L"0,0,0,0", SettingKind::kRectangle},
    {2, L"KSContactFlat", L"0", SettingKind::kInteger},
    {3, L"KSContactFlatRC", L"0,0,0,0", SettingKind::kRectangle},
    {4, L"KSContactVisible", L"1", SettingKind::kInteger},
    {5, L"KSContractMainPanel", L"0", SettingKind::kInteger},
    {6, L"KSAutoReply", L"0", SettingKind::kInteger},
    {7, L"KSAutoReplyContent", L"现在我的程序已经锁定，不能和您进行会话，请稍侯再联系我。",
     SettingKind::kText},
    {8, L"KSAllowVisit", L"1", SettingKind::kInteger},
    {9, L"KSAllowVisitType", L"0", SettingKind::kInteger},
    {10, L"KSVisitPassword", L"", SettingKind::kPassword},
    {11, L"KSVisitRandomPassword", L"", SettingKind::kPassword},
    {12, L"KSSpecifyUserVisit", L"0", SettingKind::kInteger},
    {13, L"KSSpecifyUserList", L"", SettingKind::kList},
    {14, L"KSBlockUserList", L"", SettingKind::kList},
    {15, L"KSFileTransferType", L"0", SettingKind::kInteger},
    {16, L"KSFileSavePath", L"", SettingKind::kText},
    {17, L"KSExitClearHistory", L"0", SettingKind::kInteger},
    {18, L"KSAllowFriendsVisit", L"0", SettingKind::kInteger},
    {19, L"KSRemoteConnectHistory", L"", SettingKind::kText},
    {20, L"KSFolderSharePassword", L"", SettingKind::kPassword},
    {21, L"KSQueryRebootNoMoreAsk", L"0", SettingKind::kInteger},
    {22, L"KSAutoLockRun", L"0", SettingKind::kInteger},
    {23, L"KSUnlockPassword", L"", SettingKind::kPassword},
    {24, L"KSSettingLock", L"0", SettingKind::kInteger},
    {25, L"KSSettingAppExitLock", L"0", SettingKind::kInteger},
    {26, L"KSSettingUnlockPwd", L"", SettingKind::kPassword},
    {27, L"KSDisnotifyRemoteCtrl", L"0", SettingKind::kInteger},
    {28, L"KSDisnotifyRemoteFile", L"0", SettingKind::kInteger},
    {29, L"KSDisnotifyFirendSub", L"0", SettingKind::kInteger},
    {30, L"KSDisnotifySysInfo", L"0", SettingKind::kInteger},
    {31, L"KSDisnotifyFriendState", L"1", SettingKind::kInteger},
    {32, L"KSNoitfyIntervalHeadline", L"86400", SettingKind::kInteger},
    {33, L"KSUpdateCheckerLastCheck", L"0", SettingKind::kInteger},
    {34, L"KSUpdateCheckerSkipVer", L"", SettingKind::kText},
    {35, L"KSVNCREMOVEWALLPAPER", L"1", SettingKind::kInteger},
    {36, L"KSVNCREMOVEAERO", L"1", SettingKind::kInteger},
    {37, L"KSVNCTURBOMODE", L"1", SettingKind::kInteger},
    {38, L"KSVNCREMOVEDRAGMODE", L"1", SettingKind::kInteger},
    {39, L"KSVNCPOLLFULLSCREEN", L"1", SettingKind::kInteger},
    {40, L"KSVNCPOLLONEVENTONLY", L"0", SettingKind::kInteger},
    {41, L"KSVNCPOLLFOREGROUND", L"1", SettingKind::kInteger},
    {42, L"KSVNCPOLLCONSOLEONLY", L"0", SettingKind::kInteger},
    {43, L"KSVNCPOLLUNDERCURSOR", L"0", SettingKind::kInteger},
    {44, L"KSVNCENABLELOCALINPUT", L"1", SettingKind::kInteger},
    {45, L"KSVNCENABLELOCALBLANKMONITOR", L"0", SettingKind::kInteger},
    {46, L"KSVNCENABLESOFTWARECAD", L"1", SettingKind::kInteger},
    {47, L"KSVNC_VR_CUSTOM_SET", L"0", SettingKind::kInteger},
    {48, L"KSVNC_VR_CUSTOM_AUTODETECT", L"0", SettingKind::kInteger},
    {49, L"KSVNC_VR_CUSTOM_ENCODING", L"7", SettingKind::kInteger},
    {50, L"KSVNC_VR_CUSTOM_COLOR", L"1", SettingKind::kInteger},
    {51, L"KSVNC_VR_CUSTOM_ENABLE_CACHE", L"1", SettingKind::kInteger},
    {52, L"KSVNC_VR_CUSTOM_ENABLE_COMPRESS", L"1", SettingKind::kInteger},
    {53, L"KSVNC_VR_CUSTOM_COMPRESS_LEVEL", L"6", SettingKind::kInteger},
    {54, L"KSVNC_VR_CUSTOM_ENABLE_JPEG_COMPRESSION", L"1", SettingKind::kInteger},
    {55, L"KSVNC_VR_CUSTOM_JPEG_COMPRESSION_LEVEL", L"6", SettingKind::kInteger},
    {56, L"KSVNC_FRM_ZOOM", L"0", SettingKind::kInteger},
    {57, L"KSVNC_FRM_GRAPHIC", L"4", SettingKind::kInteger},
    {58, L"KSVNC_FRM_VIEW_ONLY", L"0", SettingKind::kInteger},
    {59, L"KSVNC_FRM_DISABLE_SRV_INPUT", L"0", SettingKind::kInteger},
    {60, L"KSVNC_FRM_MAX_INIT", L"1", SettingKind::kInteger},
    {61, L"KSVNC_FRM_SHOW_KBPS", L"1", SettingKind::kInteger},
    {62, L"KSVNC_MON_NO_ALPHA_CAPTURE", L"0", SettingKind::kInteger},
    {63, L"KSContactorTreeSort", L"0", SettingKind::kInteger},
    {64, L"KSContactorTreeGroup", L"1", SettingKind::kInteger},
    {65, L"KSContactorWndShow", L"0", SettingKind::kInteger},
    {66, L"KSContactorWndAttached", L"1", SettingKind::kInteger},
    {67, L"KSContactorWndPos", L"0,0,0,0", SettingKind::kRectangle},
    {68, L"KSQReplayClickSend", L"1", SettingKind::kInteger},
    {69, L"KSQLinkClickSend", L"1", SettingKind::kInteger},
    {70, L"KSLastSendFile", L"", SettingKind::kText},
    {71, L"KSLastSendFolder", L"", SettingKind::kText},
    {72, L"KSNickBuffer", L"", SettingKind::kText},
    {73, L"KSForceTCPTrans", L"0", SettingKind::kInteger},
    {74, L"KSAutoSwitchDND", L"0", SettingKind::kInteger},
    {75, L"KSAutoSwitchAway", L"0", SettingKind::kInteger},
    {76, L"KSAutoSwitchChatDND", L"0", SettingKind::kInteger},
    {77, L"KSContactorAutoBind", L"0", SettingKind::kInteger},
    {78, L"KSContactorBindAccount", L"", SettingKind::kText},
    {79, L"KSContactorBindPassword", L"", SettingKind::kPassword},
    {80, L"KSContactorLastBind", L"0", SettingKind::kInteger},
    {81, L"KSContactorBindShow", L"0", SettingKind::kInteger},
    {82, L"KSRemoteViewerIdolCheck", L"0", SettingKind::kInteger},
    {83, L"KSRemoteViewerIdolCheckTime", L"3600", SettingKind::kInteger},
    {84, L"KSKeyEnd", L"", SettingKind::kMarker},
    {85, L"KSExtSyncSettings", L"0", SettingKind::kInteger},
    {86, L"KSExtSyncSettingsKey", L"", SettingKind::kText},
    {87, L"KSExtQHRule", L"0", SettingKind::kInteger},
    {88, L"KSAutoSwitchDNDBuffer", L"0", SettingKind::kInteger},
    {89, L"KSExtContactorAutoBind", L"0", SettingKind::kInteger},
    {90, L"KSExtContactorBindAccount", L"", SettingKind::kText},
    {91, L"KSExtContactorBindPassword", L"", SettingKind::kPassword},
    {92, L"KSExtRemoteRequestReadonly", L"0", SettingKind::kInteger},
    {93, L"KSExtKeyEnd", L"", SettingKind::kMarker},
};

// Stops the build when a row is added or removed without changing the count in the header. Only
// the number of rows is checked: two swapped rows, or an id that differs from its position, would
// still compile.
static_assert(std::size(kAppSettingKeys) == kAppKeyCount);
static_assert(std::size(kUserSettingKeys) == kUserKeyCount);

// Decimal text as the store's readers take it: an optional minus sign and
// at most 19 digits (a 64-bit number).
bool IsWholeNumber(std::wstring_view text) {
  if (!text.empty() && text.front() == L'-') text.remove_prefix(1);
  if (text.empty() || text.size() > 19) return false;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  return true;
}

// Indexes by position and never compares the row's own id field. With the 22 application keys, id
// 21 gives the last row, while 22 and -1 give nullptr. Marker rows are returned like any other, so
// a caller walking a range of ids has to leave them out itself.
const SettingKey* FindIn(std::span<const SettingKey> keys, int id) {
  // The negative test comes first and the size is cast to int, which keeps the comparison signed.
  if (id < 0 || id >= static_cast<int>(keys.size())) return nullptr;
  return &keys[id];
}

const SettingKey& AtPosition(int position) {
  return position < kCatalogueUserFirst ? kAppSettingKeys[position]
                                        : kUserSettingKeys[position - kCatalogueUserFirst];
}

// Tries multipliers until every name has a slot of its own.
constexpr CatalogueIndex BuildCatalogueIndex() {
  CatalogueIndex index;
  index.minLength = kMaxKeyLength;
  for (int position = 0; position < kCatalogueKeyCount; ++position) {
    const wchar_t* text = position < kCatalogueUserFirst
                              ? kAppSettingKeys[position].name
                              : kUserSettingKeys[position - kCatalogueUserFirst].name;
    const std::size_t length = std::wstring_view(text).size();
    index.names[position] = {text, length};
    if (length < index.minLength) index.minLength = length;
    if (length > index.maxLength) index.maxLength = length;
  }
  if (index.minLength < 6) return index;  // Slot reads characters up to length / 2 + 2
  for (std::uint64_t attempt = 1; attempt < 10000; ++attempt) {
    index.multiplier = (attempt * 0xd6e8feb86659fd93ULL) | 1;
    for (std::uint8_t& slot : index.positions) slot = CatalogueIndex::kNoKey;
    bool clash = false;
    for (int position = 0; position < kCatalogueKeyCount && !clash; ++position) {
      const CatalogueIndex::Name& name = index.names[position];
      std::uint8_t& slot = index.positions[index.Slot(name.text, name.length)];
      clash = slot != CatalogueIndex::kNoKey;
      slot = static_cast<std::uint8_t>(position);
    }
    if (!clash) return index;
  }
  index.multiplier = 0;
  return index;
}

}  // namespace

constexpr CatalogueIndex kCatalogueIndex = BuildCatalogueIndex();
// Two names alike in length and in every sampled character have no perfect
// hash: sample other characters in CatalogueIndex::Slot.
static_assert(kCatalogueIndex.multiplier != 0, "the catalogue names have no perfect hash");

// The span views the static table without copying it, markers included, and its index equals the
// setting id.
std::span<const SettingKey> AppSettingKeys() { return kAppSettingKeys; }
std::span<const SettingKey> UserSettingKeys() { return kUserSettingKeys; }

const SettingKey* FindAppKey(int id) { return FindIn(kAppSettingKeys, id); }
// Dereferences the lookup without a null test, so the id must be within 0 to 21; the AppKey
// constants all are. Use FindAppKey for an id that comes from outside.
const wchar_t* AppKeyName(int id) { return FindAppKey(id)->name; }
// The same precondition with the range 0 to 93. The marker ids 0, 84 and 93 pass and give the
// marker's name, which FindKeyByName will not find again.
const wchar_t* UserKeyName(int id) { return FindUserKey(id)->name; }
const SettingKey* FindUserKey(int id) { return FindIn(kUserSettingKeys, id); }

const SettingKey* FindKeyByName(std::wstring_view name, SettingFamily family) {
  const int position = CataloguePosition(name);
  if (position < 0 || (position < kCatalogueUserFirst) != (family == SettingFamily::kApplication))
    return nullptr;
  const SettingKey& key = AtPosition(position);
  return key.kind == SettingKind::kMarker ? nullptr : &key;
}

bool IsPasswordKey(std::wstring_view name) {
  const int position = CataloguePosition(name);
  return position >= 0 && AtPosition(position).kind == SettingKind::kPassword;
}

bool IsValueOfKind(SettingKind kind, std::wstring_view value) {
  switch (kind) {
    case SettingKind::kInteger:
      return IsWholeNumber(value);
    case SettingKind::kRectangle:
      for (int part = 0; part < 4; ++part) {
        const std::size_t comma = value.find(L',');
        if ((comma == std::wstring_view::npos) != (part == 3)) return false;
        if (!IsWholeNumber(value.substr(0, comma))) return false;
        value.remove_prefix(part == 3 ? value.size() : comma + 1);
      }
      return true;
    case SettingKind::kMode:
      return value.size() == 2 && (value[0] == L'0' || value[0] == L'1') &&
             (value[1] == L'0' || value[1] == L'1');
    default:
      return true;
  }
}

std::string_view KindRule(SettingKind kind) {
  switch (kind) {
    case SettingKind::kInteger:
      return "a whole number, such as 3128 or -1";
    case SettingKind::kRectangle:
      return "four whole numbers separated by commas, such as 0,0,640,480";
    case SettingKind::kMode:
      return "two digits, each 0 or 1, such as 10 (start with the system, no service)";
    default:
      return {};
  }
}

}  // namespace nvcommon
