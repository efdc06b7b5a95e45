// The store's maps: wide key to wide value, compared exactly. A key of the
// catalogue has a place of its own, found through the catalogue's perfect
// hash; only other keys (foreign entries, scratch values) go to a hash map.
// The places (about 8 KB) are made when the first catalogue key comes: a
// store's maps that stay empty cost nothing at start-up.
// The interface is the part of std::unordered_map that the store uses;
// iteration gives the catalogue's keys in catalogue order, then the others.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "nvcommon/catalogue_index.h"

struct WideTextHash {
  using is_transparent = void;
  std::size_t operator()(std::wstring_view text) const noexcept {
    return std::hash<std::wstring_view>{}(text);
  }
};

class SettingMap {
  using Others = std::unordered_map<std::wstring, std::wstring, WideTextHash, std::equal_to<>>;
  using Places = std::array<std::optional<std::pair<const std::wstring, std::wstring>>,
                            nvcommon::kCatalogueKeyCount>;

  template <bool kConst>
  class Iterator {
    using Map = std::conditional_t<kConst, const SettingMap, SettingMap>;
    using OthersIterator = std::conditional_t<kConst, Others::const_iterator, Others::iterator>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<const std::wstring, std::wstring>;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<kConst, const value_type&, value_type&>;
    using pointer = std::conditional_t<kConst, const value_type*, value_type*>;

    Iterator() = default;
    Iterator(Map* map, std::size_t place, OthersIterator other)
        : map_(map), place_(place), other_(other) {
      SkipEmptyPlaces();
    }
    // A const iterator from a mutable one.
    template <bool kOther, typename = std::enable_if_t<kConst && !kOther>>
    Iterator(const Iterator<kOther>& from)  // NOLINT: converts as the standard's do
        : map_(from.map_), place_(from.place_), other_(from.other_) {}

    reference operator*() const { return place_ < kPlaces ? *(*map_->places_)[place_] : *other_; }
    pointer operator->() const { return &**this; }
    Iterator& operator++() {
      if (place_ < kPlaces) {
        ++place_;
        SkipEmptyPlaces();
      } else {
        ++other_;
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) {
      return a.place_ == b.place_ && (a.place_ < kPlaces || a.other_ == b.other_);
    }

   private:
    template <bool>
    friend class Iterator;
    static constexpr std::size_t kPlaces = nvcommon::kCatalogueKeyCount;
    void SkipEmptyPlaces() {
      if (place_ < kPlaces && !map_->places_) place_ = kPlaces;
      while (place_ < kPlaces && !(*map_->places_)[place_]) ++place_;
    }

    Map* map_ = nullptr;
    std::size_t place_ = kPlaces;
    OthersIterator other_{};
  };

 public:
  using key_type = std::wstring;
  using mapped_type = std::wstring;
  using value_type = std::pair<const std::wstring, std::wstring>;
  using size_type = std::size_t;
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  SettingMap() = default;
  SettingMap(const SettingMap& from)
      : places_(from.placed_ > 0 ? std::make_unique<Places>(*from.places_) : nullptr),
        placed_(from.placed_),
        others_(from.others_) {}
  SettingMap(SettingMap&& from) noexcept : SettingMap() { *this = std::move(from); }
  // By hand: a place's key is const, so its pair cannot be assigned, only
  // made again. A map moved from is left empty, as a hash map is.
  SettingMap& operator=(const SettingMap& from) {
    if (this == &from) return *this;
    if (placed_ > 0) {
      for (auto& place : *places_) place.reset();
    }
    if (from.placed_ > 0) {
      Places& places = OwnPlaces();
      for (std::size_t i = 0; i < kPlaces; ++i) {
        if ((*from.places_)[i]) places[i].emplace(*(*from.places_)[i]);
      }
    }
    placed_ = from.placed_;
    others_ = from.others_;
    return *this;
  }
  SettingMap& operator=(SettingMap&& from) noexcept {
    if (this == &from) return *this;
    places_ = std::move(from.places_);
    placed_ = std::exchange(from.placed_, 0);
    others_ = std::move(from.others_);
    from.others_.clear();
    return *this;
  }

  iterator begin() { return {this, 0, others_.begin()}; }
  iterator end() { return {this, kPlaces, others_.end()}; }
  const_iterator begin() const { return {this, 0, others_.begin()}; }
  const_iterator end() const { return {this, kPlaces, others_.end()}; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  size_type size() const { return placed_ + others_.size(); }
  bool empty() const { return size() == 0; }
  void reserve(size_type) {}  // a catalogue key's place needs no room made

  // Keeps the places made: a map cleared is usually filled again.
  void clear() {
    if (placed_ > 0) {
      for (auto& place : *places_) place.reset();
    }
    placed_ = 0;
    others_.clear();
  }

  // A NUL-ended key, as the store's callers pass it: measured once, never hashed.
  iterator find(const wchar_t* key) { return Find(key, nvcommon::CataloguePosition(key)); }
  const_iterator find(const wchar_t* key) const { return const_cast<SettingMap*>(this)->find(key); }
  iterator find(std::wstring_view key) { return Find(key, nvcommon::CataloguePosition(key)); }
  const_iterator find(std::wstring_view key) const {
    return const_cast<SettingMap*>(this)->find(key);
  }
  bool contains(std::wstring_view key) const { return find(key) != end(); }
  size_type count(std::wstring_view key) const { return contains(key) ? 1 : 0; }

  // Adds `key` with `value` unless it is present; as std::unordered_map's.
  template <typename Key, typename Value>
  std::pair<iterator, bool> emplace(Key&& key, Value&& value) {
    return Put(std::forward<Key>(key), std::forward<Value>(value), false);
  }
  template <typename Key, typename Value>
  std::pair<iterator, bool> try_emplace(Key&& key, Value&& value) {
    return Put(std::forward<Key>(key), std::forward<Value>(value), false);
  }
  template <typename Key, typename Value>
  std::pair<iterator, bool> insert_or_assign(Key&& key, Value&& value) {
    return Put(std::forward<Key>(key), std::forward<Value>(value), true);
  }
  template <typename Key>
  std::wstring& operator[](Key&& key) {
    return Put(std::forward<Key>(key), std::wstring(), false).first->second;
  }

  size_type erase(std::wstring_view key) {
    const int position = nvcommon::CataloguePosition(key);
    if (position < 0) {
      auto found = others_.find(key);
      if (found == others_.end()) return 0;
      others_.erase(found);
      return 1;
    }
    if (!places_ || !(*places_)[position]) return 0;
    (*places_)[position].reset();
    --placed_;
    return 1;
  }

 private:
  static constexpr std::size_t kPlaces = nvcommon::kCatalogueKeyCount;

  iterator Find(std::wstring_view key, int position) {
    if (position >= 0) {
      if (!places_ || !(*places_)[position]) return end();
      return {this, static_cast<std::size_t>(position), others_.end()};
    }
    return {this, kPlaces, others_.find(key)};
  }

  template <typename Key, typename Value>
  std::pair<iterator, bool> Put(Key&& key, Value&& value, bool replace) {
    const std::wstring_view view(key);
    const int position = nvcommon::CataloguePosition(view);
    if (position < 0) {
      auto found = others_.find(view);
      if (found != others_.end()) {
        if (replace) found->second = std::forward<Value>(value);
        return {iterator(this, kPlaces, found), false};
      }
      found =
          others_.emplace(std::wstring(std::forward<Key>(key)), std::forward<Value>(value)).first;
      return {iterator(this, kPlaces, found), true};
    }
    auto& place = OwnPlaces()[position];
    const bool added = !place;
    if (added) {
      place.emplace(std::wstring(std::forward<Key>(key)), std::forward<Value>(value));
      ++placed_;
    } else if (replace) {
      place->second = std::forward<Value>(value);
    }
    return {iterator(this, static_cast<std::size_t>(position), others_.end()), added};
  }

  Places& OwnPlaces() {
    if (!places_) places_ = std::make_unique<Places>();
    return *places_;
  }

  std::unique_ptr<Places> places_;  // null until the first catalogue key
  size_type placed_ = 0;
  Others others_;
};

// The keys this process changed since its last save of their family: a save
// writes these over what another process may have saved meanwhile, and
// keeps the file's value of every other key.
using ChangedKeys = std::set<std::wstring, std::less<>>;
