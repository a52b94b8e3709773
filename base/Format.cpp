/*
 * Turns a printf-style format and its arguments into text, with one set of templates serving both
 * char and char16_t. Engine parses each conversion into a Spec, fetches the argument and passes
 * its text to Assemble, by way of Integer or Floating for numbers. Assemble writes padding, prefix
 * and body through Output, which goes on counting past the end of the buffer so that Engine can
 * return the complete length. FloatFormat stands apart and builds format strings.
 */
#include "base/Format.h"

#include "base/Numbers.h"

namespace Pivra {

namespace {

// Counts each character but stores it only while one place stays free for the terminator: with
// size 4, "hello" stores "hel" and m_Count ends at 5.
template <typename Char>
struct Output {
    Char* m_Buffer;
    uint32 m_Size;
    uint32 m_Count = 0;

    void Put(Char c)
    {
        if (m_Count + 1 < m_Size)
            m_Buffer[m_Count] = c;
        ++m_Count;
    }
    // A zero or negative count writes nothing, so callers can pass width minus length unchecked.
    void Repeat(Char c, int32 times)
    {
        for (int32 i = 0; i < times; ++i)
            Put(c);
    }
    void Text(const Char* text, uint32 length)
    {
        for (uint32 i = 0; i < length; ++i)
            Put(text[i]);
    }
};

template <typename Char>
uint32 Length(const Char* text)
{
    uint32 length = 0;
    while (text[length])
        ++length;
    return length;
}

// One conversion's flags, width and precision; Engine starts a fresh one at each percent sign.
struct Spec {
    bool m_Left = false;
    bool m_Zero = false;
    bool m_Alternate = false;
    char m_Sign = 0; // 0, ' ' or '+'
    int32 m_Width = 0;
    int32 m_Precision = -1; // -1: none
    bool m_Long64 = false;
};

// Writes head, zeros and body with the width's fill.
template <typename Char>
void Assemble(Output<Char>& out, const Spec& spec, bool zeroFill, const Char* head, uint32 headLength,
              int32 zeros, const Char* body, uint32 bodyLength)
{
    const int32 n = int32(headLength + bodyLength);
    // With "%5d" and 42, n is 2 and zeros is 0, so three spaces come first. A text wider than the
    // field gets no fill and isn't shortened.
    if (!spec.m_Left)
        out.Repeat(zeroFill ? Char('0') : Char(' '), spec.m_Width - n - zeros);
    out.Text(head, headLength);
    out.Repeat(Char('0'), zeros);
    out.Text(body, bodyLength);
    if (spec.m_Left)
        out.Repeat(Char(' '), spec.m_Width - n - zeros);
}

template <typename Char>
void Integer(Output<Char>& out, const Spec& spec, char conversion, uint64 magnitude, bool negative)
{
    uint32 base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    Char digits[64];
    uint32 digitCount = 0;
    int32 precision = spec.m_Precision < 0 ? 1 : spec.m_Precision;
    // Value 0 with precision 0 has no digits, as in C: "%.0d" prints an empty text.
    if (!(precision == 0 && magnitude == 0)) {
        char text[64];
        UnsignedToText(magnitude, text, sizeof(text), base);
        for (; text[digitCount]; ++digitCount) {
            char c = text[digitCount];
            if (conversion == 'X' && c >= 'a' && c <= 'f')
                c = char(c - 'a' + 'A');
            digits[digitCount] = Char(c);
        }
    }
    Char head[3];
    uint32 headLength = 0;
    if (conversion == 'd') {
        if (negative)
            head[headLength++] = Char('-');
        else if (spec.m_Sign)
            head[headLength++] = Char(spec.m_Sign);
    }
    if (spec.m_Alternate && (conversion == 'x' || conversion == 'X') && magnitude != 0) {
        head[headLength++] = Char('0');
        head[headLength++] = Char(conversion);
    }
    // The octal prefix is a raised precision, not a head: 8 has the digits 10, so precision
    // becomes 3 and the text 010. A leading 0 digit already serves as the prefix. This has to come
    // before zeros is derived from precision.
    if (spec.m_Alternate && conversion == 'o' && !(digitCount > 0 && digits[0] == Char('0')) &&
        precision <= int32(digitCount))
        precision = int32(digitCount) + 1;
    int32 zeros = precision > int32(digitCount) ? precision - int32(digitCount) : 0;
    // Zero fill becomes extra zeros between head and digits, which keeps the sign in front: "%08d"
    // with -42 gives 8 - 3 = 5 zeros and the text "-0000042".
    if (spec.m_Zero && !spec.m_Left) {
        int32 filled = spec.m_Width - int32(headLength + digitCount);
        if (filled > zeros)
            zeros = filled;
    }
    Assemble(out, spec, false, head, headLength, zeros, digits, digitCount);
}

template <typename Char>
void Floating(Output<Char>& out, const Spec& spec, char conversion, double value)
{
    int32 precision = spec.m_Precision >= 0 ? spec.m_Precision : (conversion == 'g' ? 8 : 6);
    Char text[512];
    uint32 length = 0;
    if (spec.m_Sign && value > 0)
        text[length++] = Char(spec.m_Sign);
    const uint32 room = sizeof(Char) == 1 ? 256 : 512;
    text[length] = Char(0);
    DoubleToText(value, text + length, room - length, precision);
    length = Length(text);
    Assemble(out, spec, spec.m_Zero && !spec.m_Left, text, 0, 0, text, length);
}

template <typename Char>
uint32 Engine(Char* buffer, uint32 size, const Char* format, va_list arguments)
{
    // A null format returns before the buffer is touched, so no terminator is written either.
    if (!format)
        return 0;
    // Reading from a copy leaves the caller's list where it was; the va_end below closes the copy
    // only.
    va_list args;
    va_copy(args, arguments);
    Output<Char> out{buffer, size};
    const Char* p = format;
    while (*p) {
        if (*p != Char('%')) {
            out.Put(*p++);
            continue;
        }
        ++p;
        Spec spec;
        // Flags come in any order and may repeat. A leading 0 is taken here as a flag, so "%08d"
        // leaves 8 for the width.
        for (;; ++p) {
            if (*p == Char(' ')) {
                // Plus wins over space in either order.
                if (spec.m_Sign != '+')
                    spec.m_Sign = ' ';
            } else if (*p == Char('+')) {
                spec.m_Sign = '+';
            } else if (*p == Char('-')) {
                spec.m_Left = true;
            } else if (*p == Char('0')) {
                spec.m_Zero = true;
            } else if (*p == Char('#')) {
                spec.m_Alternate = true;
            } else if (*p != Char('\'')) {
                break;
            }
        }
        if (*p == Char('*')) {
            int32 width = va_arg(args, int32);
            // A negative width argument means left alignment: -6 acts like the minus flag with
            // width 6.
            if (width < 0) {
                spec.m_Left = true;
                width = -width;
            }
            spec.m_Width = width;
            ++p;
        } else {
            while (*p >= Char('0') && *p <= Char('9'))
                spec.m_Width = spec.m_Width * 10 + int32(*p++ - Char('0'));
        }
        if (*p == Char('.')) {
            ++p;
            if (*p == Char('*')) {
                int32 precision = va_arg(args, int32);
                spec.m_Precision = precision < 0 ? -1 : precision;
                ++p;
            } else {
                // A point without digits means precision 0, not none.
                spec.m_Precision = 0;
                while (*p >= Char('0') && *p <= Char('9'))
                    spec.m_Precision = spec.m_Precision * 10 + int32(*p++ - Char('0'));
            }
        }
        // Short arguments are promoted to int when passed, so h doesn't change what is fetched.
        while (*p == Char('h'))
            ++p;
        // Only ll selects a 64-bit argument; after a single l, 32 bits are still fetched.
        if (*p == Char('l')) {
            ++p;
            if (*p == Char('l')) {
                spec.m_Long64 = true;
                ++p;
            }
        }
        // The format ended inside a conversion: that piece is dropped, but the terminator is still
        // written below.
        if (!*p)
            break;
        char conversion = char(*p++);
        // Without this test the wide character 0x0164 would be cut to 0x64 and taken for d.
        if (uint32(conversion) != uint32(p[-1]))
            conversion = 0; // a wide character beyond the conversion letters
        switch (conversion) {
        case 'D': conversion = 'd'; break;
        case 'O': conversion = 'o'; break;
        case 'U': conversion = 'u'; break;
        case 'i': conversion = 'd'; break;
        default: break;
        }
        switch (conversion) {
        case '%': {
            Spec plain = spec;
            plain.m_Zero = false;
            const Char percent = Char('%');
            Assemble(out, plain, false, &percent, 0, 0, &percent, 1);
            break;
        }
        case 'c': {
            int32 value = va_arg(args, int32);
            const Char c = sizeof(Char) == 1 ? Char(uint8(value)) : Char(uint16(value));
            Assemble(out, spec, false, &c, 0, 0, &c, 1);
            break;
        }
        case 's': {
            const Char* text = va_arg(args, const Char*);
            uint32 length = 0;
            // A null pointer prints as empty text, still padded to the width. Precision caps the
            // length: "%.3s" with "abcdef" gives "abc".
            if (text)
                while (text[length] && (spec.m_Precision < 0 || length < uint32(spec.m_Precision)))
                    ++length;
            Assemble(out, spec, false, text, 0, 0, text, length);
            break;
        }
        case 'd': {
            int64 value = spec.m_Long64 ? va_arg(args, int64) : int64(va_arg(args, int32));
            // Unsigned subtraction also handles the lowest int64, whose magnitude
            // 9223372036854775808 has no int64 form.
            uint64 magnitude = value < 0 ? 0 - uint64(value) : uint64(value);
            Integer(out, spec, 'd', magnitude, value < 0);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            uint64 value = spec.m_Long64 ? va_arg(args, uint64) : uint64(va_arg(args, uint32));
            Integer(out, spec, conversion, value, false);
            break;
        }
        case 'p': {
            // The full pointer width: 8 digits of a 64-bit address would be a wrong text.
            uint64 value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
            Char digits[16];
            const char* hex = "0123456789ABCDEF";
            const uint32 count = sizeof(void*) * 2;
            for (uint32 i = 0; i < count; ++i)
                digits[i] = Char(hex[(value >> (4 * (count - 1 - i))) & 15]);
            Assemble(out, spec, spec.m_Zero && !spec.m_Left, digits, 0, 0, digits, count);
            break;
        }
        case 'f':
        case 'F':
            Floating(out, spec, 'f', va_arg(args, double));
            break;
        case 'g':
        case 'G':
            Floating(out, spec, 'g', va_arg(args, double));
            break;
        default: {
            // An unknown letter prints itself without its percent sign, flags or width, and
            // fetches no argument.
            const Char c = p[-1];
            out.Put(c);
            break;
        }
        }
    }
    va_end(args);
    // Size 0 allows a measuring call: the buffer isn't touched, and size - 1 can't wrap.
    if (size > 0)
        buffer[out.m_Count < size - 1 ? out.m_Count : size - 1] = Char(0);
    return out.m_Count;
}

template <typename Char>
void AppendCut(Char* buffer, uint32 size, uint32& length, const char* text)
{
    for (; *text && length + 1 < size; ++text)
        buffer[length++] = Char(*text);
    buffer[length] = Char(0);
}

template <typename Char>
int32 FloatFormat(Char* buffer, uint32 width, uint32 precision, uint32 count, bool fixed)
{
    // A repeated "%8.3f" takes 5 characters plus a space between, so 21 conversions use 125
    // characters and a 22nd is cut.
    const uint32 size = 128;
    uint32 length = 0;
    buffer[0] = Char(0);
    if (count == 0)
        return 0;
    for (uint32 i = 0; i < count; ++i) {
        char number[8];
        if (i > 0)
            AppendCut(buffer, size, length, " ");
        AppendCut(buffer, size, length, "%");
        // The mask keeps the value at 255 or less, so three digits and a terminator fit in number.
        // Each text is appended before the array is reused.
        AppendCut(buffer, size, length, UnsignedToText(width & 0xFF, number, sizeof(number), 10));
        AppendCut(buffer, size, length, ".");
        AppendCut(buffer, size, length, UnsignedToText(precision & 0xFF, number, sizeof(number), 10));
        AppendCut(buffer, size, length, fixed ? "f" : "g");
    }
    return 1;
}

} // namespace

uint32 FormatText(char* buffer, uint32 size, const char* format, va_list arguments)
{
    return Engine(buffer, size, format, arguments);
}

uint32 FormatWideText(char16_t* buffer, uint32 size, const char16_t* format, va_list arguments)
{
    return Engine(buffer, size, format, arguments);
}

uint32 PrintText(char* buffer, uint32 size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    uint32 length = Engine(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

uint32 PrintWideText(char16_t* buffer, uint32 size, const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    uint32 length = Engine(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

// Count 0 gives an empty text and the result 0; otherwise the result is 1, even when the text was
// cut.
int32 BuildFloatFormat(char* buffer, uint32 width, uint32 precision, uint32 count, bool fixed)
{
    return FloatFormat(buffer, width, precision, count, fixed);
}

int32 BuildWideFloatFormat(char16_t* buffer, uint32 width, uint32 precision, uint32 count, bool fixed)
{
    return FloatFormat(buffer, width, precision, count, fixed);
}

} // namespace Pivra
