// Names under which services are found through IAppCore::GetInterface.
#pragma once

namespace qlm {

// Lookup keys shared by host and module: the text is the whole link between them, since
// FindHostService casts the pointer it gets back to the requested type without checking it.
inline constexpr const wchar_t* kServiceSetting = L"setting_interface";
inline constexpr const wchar_t* kServiceSystemSet = L"systemset_wnd";
inline constexpr const wchar_t* kServiceSystemLock = L"systemlock_interface";
inline constexpr const wchar_t* kServiceEventManager = L"core_eventmagr";
inline constexpr const wchar_t* kServiceLog = L"log_interface";
inline constexpr const wchar_t* kServiceNetwork = L"net_network";
inline constexpr const wchar_t* kServiceDataCore = L"data_core";

}  // namespace qlm
