/*
 * Codes int32 values as variable-length bytes, and vectors as a count followed by the values. Both
 * decoders advance a local position and store their results after the last check.
 */
#include "netcom/VarIntCoding.h"

namespace ZQ::NetComEngine2 {

void EncodeVarInt(int32 value, std::vector<BYTE>& out)
{
    // The right shift gives all ones for a negative value and 0 otherwise, so 0, -1, 1 become 0,
    // 1, 2. For example -65 becomes 129, written as 0x81 0x01.
    uint32 zigzag = (static_cast<uint32>(value) << 1) ^ static_cast<uint32>(value >> 31);
    while (zigzag >= 0x80) {
        out.push_back(static_cast<BYTE>((zigzag & 0x7F) | 0x80));
        zigzag >>= 7;
    }
    out.push_back(static_cast<BYTE>(zigzag));
}

bool DecodeVarInt(const BYTE* data, size_t size, size_t& pos, int32& value)
{
    uint32 zigzag = 0;
    size_t at = pos;
    for (size_t i = 0; i < kMaxVarIntBytes; ++i) {
        if (at >= size)
            return false;
        const BYTE b = data[at++];
        // The fifth group holds only the top 4 bits of 32.
        if (i == kMaxVarIntBytes - 1 && (b & 0xF0) != 0)
            return false;
        zigzag |= static_cast<uint32>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            // Undoes the mapping: 129 has its low bit set, so 64 is inverted to -65.
            value = static_cast<int32>((zigzag >> 1) ^ (0u - (zigzag & 1u)));
            pos = at;
            return true;
        }
    }
    return false;
}

void EncodeFrame(const std::vector<int32>& values, std::vector<BYTE>& out)
{
    EncodeVarInt(static_cast<int32>(values.size()), out);
    for (int32 v : values)
        EncodeVarInt(v, out);
}

bool DecodeFrame(const BYTE* data, size_t size, size_t& pos, std::vector<int32>& values)
{
    size_t at = pos;
    int32 count = 0;
    if (!DecodeVarInt(data, size, at, count) || count < 0)
        return false;
    // Every integer takes at least one byte: a count beyond the bytes left is
    // a lie, refused before anything is allocated.
    if (static_cast<size_t>(count) > size - at)
        return false;
    std::vector<int32> read;
    read.reserve(static_cast<size_t>(count));
    for (int32 i = 0; i < count; ++i) {
        int32 v = 0;
        // Can still fail after the count check: with 3 values in 3 bytes, one two-byte value
        // leaves the last without input.
        if (!DecodeVarInt(data, size, at, v))
            return false;
        read.push_back(v);
    }
    values = std::move(read);
    pos = at;
    return true;
}

} // namespace ZQ::NetComEngine2
