// The store's maps: wide key to wide value, compared exactly, looked up by
// view so that a read does not build a key string.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

struct WideTextHash {
  using is_transparent = void;
  std::size_t operator()(std::wstring_view text) const noexcept {
    return std::hash<std::wstring_view>{}(text);
  }
};

using SettingMap = std::unordered_map<std::wstring, std::wstring, WideTextHash, std::equal_to<>>;

// The keys this process changed since its last save of their family: a save
// writes these over what another process may have saved meanwhile, and
// keeps the file's value of every other key.
using ChangedKeys = std::set<std::wstring, std::less<>>;
