/*
 * Pins the coding of signed 32-bit integers into groups of seven bits, and of integer lists into
 * counted frames. Encoders append to the caller's buffer, so several values or frames can stand in
 * one stream. Decoders start at pos and move it past what they read; on a refusal these tests
 * expect pos and the output to keep their old values.
 */
#include "netcom/VarIntCoding.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZQ::NetComEngine2;

namespace {

struct SCodingCase {
    int32 value;
    std::vector<BYTE> bytes;
};

} // namespace

TEST(VarIntCoding, KnownValuesEncodeToTheirBytesAndBack)
{
    // Zigzag turns n into 2n, or into -2n - 1 when n is negative, and the low group goes out first
    // with 0x80 marking a further byte. So 64 becomes 128 and is sent as 0x80, 0x01, while -64
    // becomes 127 and still fits one byte.
    const SCodingCase cases[] = {
        {0, {0x00}},
        {-1, {0x01}},
        {1, {0x02}},
        {-2, {0x03}},
        {63, {0x7E}},
        {-64, {0x7F}},
        {64, {0x80, 0x01}},
        {std::numeric_limits<int32>::max(), {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}},
        {std::numeric_limits<int32>::min(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const SCodingCase& c : cases) {
        std::vector<BYTE> out;
        EncodeVarInt(c.value, out);
        EXPECT_EQ(out, c.bytes) << c.value;
        size_t pos = 0;
        int32 back = 12345;
        ASSERT_TRUE(DecodeVarInt(out.data(), out.size(), pos, back)) << c.value;
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(pos, out.size());
    }
}

TEST(VarIntCoding, RoundTripAcrossGroupBoundaries)
{
    std::vector<int32> values;
    // Stops at shift 30, since p - 1 would overflow for the next power. Shift 6 crosses a
    // boundary: 63 and -64 take one byte, 64 and -65 take two.
    for (int32 shift = 0; shift < 31; ++shift) {
        const int32 p = static_cast<int32>(1u << shift);
        for (int32 v : {p - 1, p, p + 1, -p, -p - 1, -p + 1})
            values.push_back(v);
    }
    std::vector<BYTE> out;
    for (int32 v : values)
        EncodeVarInt(v, out);
    size_t pos = 0;
    for (int32 v : values) {
        int32 back = 0;
        ASSERT_TRUE(DecodeVarInt(out.data(), out.size(), pos, back));
        ASSERT_EQ(back, v);
    }
    EXPECT_EQ(pos, out.size());
}

TEST(VarIntCoding, RefusesTruncatedAndOverlongInput)
{
    // Four groups carry 28 bits, which leaves four for the fifth byte: 0x0F is its largest value,
    // and 0x10 would already be bit 32.
    const std::vector<std::vector<BYTE>> bad = {
        {},                                   // nothing
        {0x80},                               // ends inside the integer
        {0xFF, 0xFF, 0xFF, 0xFF},             // four groups, all continued
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, // a sixth byte
        {0xFF, 0xFF, 0xFF, 0xFF, 0x10},       // bits beyond 32
        {0xFF, 0xFF, 0xFF, 0xFF, 0x8F, 0x01}, // fifth byte continued
    };
    for (const std::vector<BYTE>& bytes : bad) {
        size_t pos = 0;
        int32 value = 77;
        EXPECT_FALSE(DecodeVarInt(bytes.data(), bytes.size(), pos, value)) << bytes.size();
        EXPECT_EQ(pos, 0u);
        EXPECT_EQ(value, 77);
    }
}

TEST(VarIntCoding, FramesRoundTripAndRefuseLyingCounts)
{
    const std::vector<int32> values = {0x10000019, 3, -1, 1 << 30, std::numeric_limits<int32>::min()};
    std::vector<BYTE> bytes;
    EncodeFrame(values, bytes);
    EncodeFrame({}, bytes);
    size_t pos = 0;
    std::vector<int32> back;
    ASSERT_TRUE(DecodeFrame(bytes.data(), bytes.size(), pos, back));
    EXPECT_EQ(back, values);
    // back still holds the first frame's five values, so this also shows that decoding replaces
    // the output instead of adding to it.
    ASSERT_TRUE(DecodeFrame(bytes.data(), bytes.size(), pos, back));
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(pos, bytes.size());

    // Every cut of the first frame is refused and leaves the output alone.
    std::vector<BYTE> one;
    EncodeFrame(values, one);
    for (size_t size = 0; size < one.size(); ++size) {
        size_t at = 0;
        std::vector<int32> out = {9};
        EXPECT_FALSE(DecodeFrame(one.data(), size, at, out)) << size;
        EXPECT_EQ(out, std::vector<int32>{9});
        EXPECT_EQ(at, 0u);
    }

    // A count of two billion in a five-byte frame is refused before any allocation.
    std::vector<BYTE> liar;
    // 2000000000 zigzags to 4000000000 and fills five bytes, so a single value byte stands behind
    // the count.
    EncodeVarInt(2000000000, liar);
    liar.push_back(0);
    size_t at = 0;
    EXPECT_FALSE(DecodeFrame(liar.data(), liar.size(), at, back));
    // A negative count too.
    std::vector<BYTE> negative;
    EncodeVarInt(-1, negative);
    at = 0;
    EXPECT_FALSE(DecodeFrame(negative.data(), negative.size(), at, back));
}
