/*
 * Turns integers, doubles and byte counts into text, reads numbers back, dumps memory as hex rows
 * and reverses byte order in laid-out data. Narrow and wide writers share templates: integers end
 * in IntegerText, doubles in FixedText, both bounded by a size counted in characters. The parsers
 * return the position after what they consumed, so calls can be chained, and signal neither
 * overflow nor missing digits. Nothing here keeps state between calls.
 */
#include "base/Numbers.h"

#include "base/Debug.h"
#include "base/Format.h"

#include <cstring>

namespace Pivra {

namespace {

const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Collects the digits lowest first, then reverses them behind the sign into a local text and
// copies what fits. A short buffer keeps the leading characters: 1234 with size 3 gives "12". With
// size 0 the buffer is not touched.
template <typename Char>
Char* IntegerText(uint64 magnitude, bool negative, Char* buffer, uint32 size, uint32 base, uint32 limit)
{
    if (size == 0)
        return buffer;
    // Only the low byte of the base counts, so 0x110 acts as 16.
    base &= 0xFF;
    if (base < 2 || base > 36)
        base = 10; // no digits exist for these bases
    Char digits[128];
    uint32 count = 0;
    // The body runs before the test so that zero still yields one digit.
    do {
        digits[count++] = Char(kDigits[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0 && count < limit);
    Char text[128];
    uint32 length = 0;
    if (negative)
        text[length++] = Char('-');
    while (count > 0 && length < limit)
        text[length++] = digits[--count];
    // One place stays reserved for the terminator.
    uint32 kept = length < size ? length : size - 1;
    for (uint32 i = 0; i < kept; ++i)
        buffer[i] = text[i];
    buffer[kept] = Char(0);
    return buffer;
}

// Both limits must stay below the 128 characters of the local arrays in IntegerText.
constexpr uint32 kNarrowLimit = 63;
constexpr uint32 kWideLimit = 127;

double PowerOfTen(int32 exponent)
{
    double result = 1.0;
    if (exponent >= 0) {
        for (int32 i = 0; i < exponent; ++i)
            result *= 10.0;
    } else {
        for (int32 i = 0; i < -exponent; ++i)
            result /= 10.0;
    }
    return result;
}

// All or nothing: when the text and its terminator do not fit, the buffer keeps its old content,
// without even a terminator. "nan" needs a size of 4.
template <typename Char>
void WriteLiteral(Char* buffer, uint32 size, const char* text)
{
    uint32 length = uint32(std::strlen(text));
    if (size < length + 1)
        return;
    for (uint32 i = 0; i <= length; ++i)
        buffer[i] = Char(text[i]);
}

// Writes count digits of value from the most significant one, each cut to an
// integer and limited to 9, and leaves what remains in value.
template <typename Char>
void WriteDigits(double& value, int32 count, Char* buffer, uint32& out)
{
    // For 42.7 and a count of 2, this writes 4, then 2, and leaves 0.7 for the caller's fraction
    // step.
    for (int32 position = count - 1; position >= 0; --position) {
        const double power = PowerOfTen(position);
        int32 digit = int32(value / power);
        // Rounding in the division can push the quotient past a digit, and the clamp keeps the
        // character within '0' to '9'.
        digit = digit > 9 ? 9 : (digit < 0 ? 0 : digit);
        value -= digit * power;
        buffer[out++] = Char('0' + digit);
    }
}

// Writes plain decimal notation, never an exponent. Digits are cut, not rounded to nearest, after
// a small upward nudge, and trailing zeros go except the first fraction digit. With precision 2,
// 2.5 gives "2.5" and 2.0 gives "2.0".
template <typename Char>
void FixedText(double value, Char* buffer, uint32 size, int32 precision)
{
    // Only a NaN differs from itself.
    if (value != value) {
        WriteLiteral(buffer, size, "nan");
        return;
    }
    // The bound is the largest finite double, so only the infinities pass this test.
    if (value > 1.7976931348623157e308 || value < -1.7976931348623157e308) {
        WriteLiteral(buffer, size, "inf");
        return;
    }
    if (value > 1e64 || value < -1e64) {
        WriteLiteral(buffer, size, "toobig");
        return;
    }
    if (size == 0)
        return;
    if (precision < 0)
        precision = 0;
    uint32 out = 0;
    const bool negative = value < 0;
    double magnitude = negative ? -value : value;
    // Adds a tenth of the last printed place, so that a value stored just below its decimal form
    // does not lose a unit when cut. With precision 2, 1.2995 becomes 1.3005 and prints as "1.3".
    // It must precede the digit count, because the nudge can carry into a new integer digit.
    if (precision < 65)
        magnitude += PowerOfTen(-(precision + 1));
    int32 integerDigits = 0;
    while (integerDigits < 66 && !(magnitude < PowerOfTen(integerDigits)))
        ++integerDigits;
    // Sets aside the point and the terminator, plus the leading zero and the sign where they
    // occur. 2.5 with precision 2 needs size 5, enough for "2.50" before the zero is trimmed.
    int32 room = int32(size) - (integerDigits == 0 ? 3 : 2) - (negative ? 1 : 0);
    if (negative)
        buffer[out++] = Char('-');
    // Without room for every digit no number is written: the result is empty, or a lone minus sign
    // if that fits, rather than a misleading shortened value.
    if (room < precision + integerDigits || room <= 0) {
        buffer[out < size ? out : size - 1] = Char(0);
        return;
    }
    if (integerDigits == 0)
        buffer[out++] = Char('0');
    WriteDigits(magnitude, integerDigits, buffer, out);
    if (precision > 0) {
        buffer[out++] = Char('.');
        // WriteDigits has left only the fraction in magnitude. Scaling turns it into an integer of
        // precision digits, so 0.501 with precision 2 becomes 50.1 and prints as 50.
        double fraction = magnitude * PowerOfTen(precision);
        uint32 first = out;
        WriteDigits(fraction, precision, buffer, out);
        int32 removable = precision - 1;
        while (removable > 0 && out > first + 1 && buffer[out - 1] == Char('0')) {
            --out;
            --removable;
        }
    }
    buffer[out] = Char(0);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int32 HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Skips blanks only; tabs and line breaks stop it.
const char* SkipSpaces(const char* text)
{
    while (*text == ' ')
        ++text;
    return text;
}

// Without a digit the result is 0 and the position does not move, which is how a caller can tell
// it from a real 0. Larger numbers wrap modulo 2^32: 4294967297 reads as 1.
const char* ParseDecimalDigits(const char* text, uint32& out)
{
    uint32 value = 0;
    while (IsDigit(*text))
        value = value * 10 + uint32(*text++ - '0');
    out = value;
    return text;
}

const char* ParseHexDigits(const char* text, uint32& out)
{
    uint32 value = 0;
    while (HexValue(*text) >= 0)
        value = value * 16 + uint32(HexValue(*text++));
    out = value;
    return text;
}

const char* SkipHexPrefix(const char* text, bool& had)
{
    // The second character is read only after a '0', so an empty string is not read past its
    // terminator.
    had = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    return had ? text + 2 : text;
}

// Walks one list of layout entries; false when an unknown kind ends the whole walk.
bool SwapEntries(const SwapLayoutEntry*& entry, uint8*& data)
{
    // A count of 0 ends a list whatever its kind. Both references advance for the caller: entry
    // stops on the terminator, data behind the last byte covered.
    for (; entry->m_Count != 0; ++entry) {
        const uint32 count = entry->m_Count;
        switch (entry->m_Kind) {
        case 1:
            data += count;
            break;
        case 2:
        case 4:
        case 8: {
            const uint32 width = entry->m_Kind;
            // Swaps mirrored bytes, 11 22 33 44 becoming 44 33 22 11. Working bytewise, it needs
            // no alignment, and a second run restores the data.
            for (uint32 field = 0; field < count; ++field, data += width)
                for (uint32 i = 0; i < width / 2; ++i) {
                    uint8 swap = data[i];
                    data[i] = data[width - 1 - i];
                    data[width - 1 - i] = swap;
                }
            break;
        }
        // A group repeats the entries up to its own terminator. Each pass restarts at the first
        // entry while data moves on: a count of 3 over one 2-byte and one 4-byte field covers 18
        // bytes. Groups may nest through the recursion.
        case 0: {
            const SwapLayoutEntry* groupStart = entry + 1;
            const SwapLayoutEntry* after = groupStart;
            for (uint32 time = 0; time < count; ++time) {
                after = groupStart;
                if (!SwapEntries(after, data))
                    return false;
            }
            entry = after; // the group's terminator; the loop steps past it
            break;
        }
        default:
            // Fields swapped before this point stay swapped.
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

template <typename Char>
Char* Unsigned(uint64 value, Char* buffer, uint32 size, uint32 base)
{
    return IntegerText<Char>(value, false, buffer, size, base, sizeof(Char) == 1 ? kNarrowLimit : kWideLimit);
}

// The magnitude as an unsigned number, so that the most negative value prints too.
template <typename Char>
Char* Signed(int64 value, Char* buffer, uint32 size, uint32 base)
{
    const uint64 magnitude = value < 0 ? 0 - uint64(value) : uint64(value);
    return IntegerText<Char>(magnitude, value < 0, buffer, size, base, sizeof(Char) == 1 ? kNarrowLimit : kWideLimit);
}

} // namespace

char* UnsignedToText(uint8 value, char* buffer, uint32 size, uint32 base) { return Unsigned(value, buffer, size, base); }
char* UnsignedToText(uint32 value, char* buffer, uint32 size, uint32 base) { return Unsigned(value, buffer, size, base); }
char* UnsignedToText(uint64 value, char* buffer, uint32 size, uint32 base) { return Unsigned(value, buffer, size, base); }
// The value widens to 64 bits with its sign, so -1 in base 16 gives "-1", not eight f digits.
char* SignedToText(int32 value, char* buffer, uint32 size, uint32 base) { return Signed(value, buffer, size, base); }
char* SignedToText(int64 value, char* buffer, uint32 size, uint32 base) { return Signed(value, buffer, size, base); }
char16_t* UnsignedToText(uint32 value, char16_t* buffer, uint32 size, uint32 base)
{
    return Unsigned(value, buffer, size, base);
}
char16_t* UnsignedToText(uint64 value, char16_t* buffer, uint32 size, uint32 base)
{
    return Unsigned(value, buffer, size, base);
}
char16_t* SignedToText(int32 value, char16_t* buffer, uint32 size, uint32 base)
{
    return Signed(value, buffer, size, base);
}
char16_t* SignedToText(int64 value, char16_t* buffer, uint32 size, uint32 base)
{
    return Signed(value, buffer, size, base);
}

void DoubleToText(double value, char* buffer, uint32 size, int32 precision)
{
    FixedText(value, buffer, size, precision);
}

void DoubleToText(double value, char16_t* buffer, uint32 size, int32 precision)
{
    FixedText(value, buffer, size, precision);
}

// Accepts leading blanks and one '-', but no '+' and no blank after the sign. "-12ab" gives -12
// and returns the position of "ab".
const char* ParseSigned(const char* text, int32& out)
{
    text = SkipSpaces(text);
    bool negative = *text == '-';
    if (negative)
        ++text;
    uint32 value = 0;
    text = ParseDecimalDigits(text, value);
    // Negating as unsigned lets "-2147483648" through without signed overflow.
    out = negative ? int32(0u - value) : int32(value);
    return text;
}

// Keeps the low 16 bits, so "65537" reads as 1. Leading blanks are not skipped.
const char* ParseUnsigned16(const char* text, uint16& out)
{
    uint32 value = 0;
    text = ParseDecimalDigits(text, value);
    out = uint16(value);
    return text;
}

const char* ParseUnsigned(const char* text, uint32& out)
{
    return ParseDecimalDigits(text, out);
}

const char* ParseHex(const char* text, uint32& out)
{
    bool had = false;
    text = SkipHexPrefix(SkipSpaces(text), had);
    return ParseHexDigits(text, out);
}

// The prefix alone selects the base: "0x10" reads as 16, while "010" is decimal 10, not octal.
const char* ParseNumber(const char* text, uint32& out)
{
    bool had = false;
    text = SkipHexPrefix(SkipSpaces(text), had);
    return had ? ParseHexDigits(text, out) : ParseDecimalDigits(text, out);
}

// Scales by powers of 1024 and cuts to one decimal, dropped when zero: 1536 with suffix "B" gives
// "1.5KB". A leading blank in the suffix moves before the unit letter, so " B" gives "1.5 KB".
char* FormatByteCount(char* buffer, uint32 size, uint64 value, const char* suffix, uint32 width)
{
    if (size == 0)
        return buffer;
    static const char* const kLetters[] = {"", "K", "M", "G", "T", "P"};
    uint32 unitIndex = 0;
    // Stopping at 5 keeps the index inside kLetters; anything larger stays in "P".
    while (unitIndex < 5 && value >= (uint64(1) << (10 * (unitIndex + 1))))
        ++unitIndex;
    const uint64 unit = uint64(1) << (10 * unitIndex);
    const uint32 whole = uint32(value / unit);
    const uint32 tenth = uint32((value % unit) * 10 / unit);
    char number[32];
    if (tenth != 0)
        PrintText(number, sizeof(number), "%u.%u", whole, tenth);
    else
        UnsignedToText(whole, number, sizeof(number), 10);
    if (!suffix)
        suffix = "";
    const char* separator = "";
    if (suffix[0] == ' ') {
        separator = " ";
        ++suffix;
    }
    uint32 out = 0;
    const uint32 numberLength = uint32(std::strlen(number));
    // The width right-aligns the number alone, not the unit and suffix. The padding leaves at
    // least one character for PrintText.
    while (out + numberLength < width && out + 1 < size)
        buffer[out++] = ' ';
    PrintText(buffer + out, size - out, "%s%s%s%s", number, separator, kLetters[unitIndex], suffix);
    return buffer;
}

// Prints rows of 16 bytes aligned to 16, so equal address endings share a column across dumps.
// Each row goes to DebugOutput as its own line.
void DumpMemory(uint32 channelMask, const void* address, uint32 length)
{
    if (!address || length == 0)
        return;
    // The row address takes the pointer's full width, so every column moves
    // right by the digits beyond 8.
    constexpr uint32 kAddressDigits = sizeof(void*) * 2;
    constexpr uint32 kShift = kAddressDigits - 8;
    constexpr uint32 kRowLength = 80 + kShift;
    const uint8* first = static_cast<const uint8*>(address);
    // The inclusive end requires the length check above; a length of 0 would place it before the
    // first byte.
    const uint8* last = first + length - 1;
    uintptr_t row = reinterpret_cast<uintptr_t>(first) & ~uintptr_t(15);
    for (; row <= reinterpret_cast<uintptr_t>(last); row += 16) {
        char line[kRowLength + 1];
        std::memset(line, ' ', kRowLength);
        char head[32];
        PrintText(head, sizeof(head), "%p", reinterpret_cast<const void*>(row));
        std::memcpy(line, head, kAddressDigits);
        line[kAddressDigits] = ':';
        for (uint32 j = 0; j < 16; ++j) {
            const uint8* byte = reinterpret_cast<const uint8*>(row) + j;
            // Bytes of the row outside the range are not read, and their columns keep the blanks
            // from memset.
            if (byte < first || byte > last)
                continue;
            char hex[4];
            PrintText(hex, sizeof(hex), "%02X", uint32(*byte));
            // The second eight pairs shift by one for a wider gap. With 8-byte pointers kShift is
            // 8, so pairs start at column 18 and, from the ninth byte, at 43; the characters start
            // at 68.
            uint32 column = kShift + (j < 8 ? 10 + 3 * j : 11 + 3 * j);
            line[column] = hex[0];
            line[column + 1] = hex[1];
            line[kShift + 60 + j] = (*byte >= 0x20 && *byte < 0x7F) ? char(*byte) : '.';
        }
        line[kShift + 76] = '\n';
        line[kShift + 77] = '\0';
        DebugOutput(channelMask, line);
    }
}

// Swaps in place as the layout directs. No length is passed, so the layout must not cover more
// bytes than data holds, and each list, groups included, needs its terminator.
void SwapByLayout(void* data, const SwapLayoutEntry* layout)
{
    if (!data || !layout)
        return;
    uint8* position = static_cast<uint8*>(data);
    SwapEntries(layout, position);
}

} // namespace Pivra
