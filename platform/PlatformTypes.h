#pragma once
// Basic value types shared by the whole program. The engine was shaped around
// 32-bit Windows sizes, so these names pin those sizes on Linux: a wide
// character is one UTF-16 code unit (wchar_t is 32-bit here), DWORD is 32 bits.

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

// One UTF-16 code unit; every wide text that reaches a file is 2 bytes a unit.
using WCHAR = char16_t;

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;
using LONG = std::int32_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
