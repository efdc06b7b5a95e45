// Event codes exchanged through IAppCore::NotifyEvent and IEventHandler.
#pragma once

namespace qlm {

// Sent by the module (first, second):
inline constexpr int kEventAppSettingChanged = 701;     // key, value
inline constexpr int kEventUserSettingChanged = 702;    // key, value
inline constexpr int kEventLockStateChanged = 703;      // 0, 1 locked / 0 unlocked
inline constexpr int kEventRemoteControlApplied = 705;  // 0, 0
inline constexpr int kEventNicknameChanged = 709;       // 0, nickname
inline constexpr int kEventStartupModeChanged = 710;    // key, value
inline constexpr int kEventSettingsSheetClosed = 711;   // 0, 0

// Received by the module:
inline constexpr int kEventPreSetDesktop = 80;
inline constexpr int kEventQuit = 99;
inline constexpr int kEventLoginState = 101;    // first: a login state below
inline constexpr int kEventPagesRefresh = 153;  // the sheet rebuilds its page list
inline constexpr int kEventSettingsReceived = 712;
inline constexpr int kEventPagesRefreshLate = 1200;  // as 153

inline constexpr int kLoginStatePending = 2;
inline constexpr int kLoginStateLoggedIn = 4;
inline constexpr int kLoginStateLoggedOut = 6;

// Whether the arguments of `code` are wide texts (key and value, or 0 and
// the nickname), which live only while NotifyEvent runs: a host that
// delivers later must copy them.
constexpr bool EventCarriesText(int code) {
  return code == kEventAppSettingChanged || code == kEventUserSettingChanged ||
         code == kEventNicknameChanged || code == kEventStartupModeChanged;
}

// The kind the module subscribes its handler with.
inline constexpr int kEventHandlerKind = 3;
// The flag the module passes to NotifyEvent.
inline constexpr int kEventFlag = 1;

}  // namespace qlm
