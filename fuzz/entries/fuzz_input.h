// Small helpers to cut a fuzz input into a selector byte and the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qlm_fuzz {

struct FuzzInput {
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes(reinterpret_cast<const char*>(data), size) {}

  // The first byte (0 when there is none), removed from the input.
  std::uint8_t TakeByte() {
    if (bytes.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    return value;
  }

  std::string_view bytes;
};

}  // namespace qlm_fuzz
