#pragma once
// Wire coding of integer vectors: each int32 is zig-zag mapped (so small
// negative numbers stay short) and written in 7-bit groups, low group first,
// with the top bit of a byte saying that another group follows. An int32
// never needs more than 5 bytes, so the decoder refuses a sixth: a peer
// cannot make it loop or shift past the value. A frame is the number of
// integers followed by the integers, all in this coding.

#include "platform/PlatformTypes.h"

#include <cstddef>
#include <vector>

namespace ZQ::NetComEngine2 {

constexpr size_t kMaxVarIntBytes = 5;

// Appends the coding of value to out.
void EncodeVarInt(int32 value, std::vector<BYTE>& out);

// Reads one integer at pos and moves pos past it. False (pos unchanged) on
// input that ends inside the integer or that runs longer than 5 bytes or
// carries bits beyond 32.
bool DecodeVarInt(const BYTE* data, size_t size, size_t& pos, int32& value);

// Appends a frame holding values.
void EncodeFrame(const std::vector<int32>& values, std::vector<BYTE>& out);

// Reads one frame at pos into values and moves pos past it. False (pos and
// values unchanged) when the frame is cut, malformed, or claims more integers
// than its bytes can hold.
bool DecodeFrame(const BYTE* data, size_t size, size_t& pos, std::vector<int32>& values);

} // namespace ZQ::NetComEngine2
