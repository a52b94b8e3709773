/*
 * Provides UTF-16 string helpers, conversions between UTF-16, UTF-8 and Latin-1, and a
 * printf-style formatter that writes 16-bit units. The conversions first settle the input's
 * length, measuring it when a negative one is given and taking null as empty, and then loop over
 * it. The formatter parses each conversion into an SSpec and fetches the argument by its length
 * modifier; numbers are rendered by a narrow formatter and widened, while characters and strings
 * are padded here. Its output goes through one CWideSink, which truncates but keeps counting, so
 * the result tells the length the full text needs.
 */
#include "platform/WideString.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace Platform
{
namespace
{

// Written in place of input that has no valid conversion, unless the caller chose escaping and the
// input can be escaped.
const WCHAR kReplacement = 0xFFFD;

bool IsHighSurrogate(uint32 unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32 unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A negative len means that the text ends at its terminator. A given len is taken as it is, so the
// text may then contain zero bytes. Null counts as empty whatever len says, which keeps the
// callers' loops away from the pointer.
size_t NarrowLength(const char* text, ptrdiff_t len)
{
    if (text == nullptr)
    {
        return 0;
    }
    return len < 0 ? std::strlen(text) : static_cast<size_t>(len);
}

// Same rules as NarrowLength, counted in 16-bit units.
size_t WideLengthOrGiven(const WCHAR* text, ptrdiff_t len)
{
    if (text == nullptr)
    {
        return 0;
    }
    return len < 0 ? WideLength(text) : static_cast<size_t>(len);
}

// The lead byte carries the top bits and each following byte six more. U+20AC takes the three-byte
// branch and gives E2 82 AC. Surrogate values are not filtered here; Utf16ToUtf8 sorts them out
// before it calls.
void AppendUtf8(std::string& out, uint32 codePoint)
{
    if (codePoint < 0x80)
    {
        out.push_back(static_cast<char>(codePoint));
    }
    else if (codePoint < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else if (codePoint < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at text[pos]. On success returns the code point
// and sets used; on failure returns -1 and sets used to the length of the
// maximal ill-formed subpart (at least 1).
int32 DecodeUtf8(const unsigned char* text, size_t size, size_t pos, size_t& used)
{
    const unsigned char lead = text[pos];
    if (lead < 0x80)
    {
        used = 1;
        return lead;
    }
    size_t need = 0;
    // Bounds for the next continuation byte. Some lead bytes narrow them for the second byte only,
    // and the loop below widens them again after it.
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    uint32 codePoint = 0;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        need = 1;
        codePoint = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        need = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
        {
            lower = 0xA0; // no overlongs
        }
        else if (lead == 0xED)
        {
            upper = 0x9F; // no encoded surrogates
        }
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        need = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
        {
            // A second byte of 80 to 8F would encode a value below U+10000, which has a shorter
            // form.
            lower = 0x90;
        }
        else if (lead == 0xF4)
        {
            upper = 0x8F; // nothing above U+10FFFF
        }
    }
    else
    {
        // A stray continuation byte, or a lead that no valid sequence has, is an error of one
        // byte.
        used = 1;
        return -1;
    }
    for (size_t k = 1; k <= need; ++k)
    {
        if (pos + k >= size || text[pos + k] < lower || text[pos + k] > upper)
        {
            // The byte that broke the sequence is not counted, so the caller decodes it afresh. In
            // E2 82 41 the failure comes at k = 2: the first two bytes form one error and the
            // letter A survives.
            used = k;
            return -1;
        }
        codePoint = (codePoint << 6) | (text[pos + k] & 0x3F);
        lower = 0x80;
        upper = 0xBF;
    }
    used = need + 1;
    return static_cast<int32>(codePoint);
}

// Output sink of the wide formatter with snprintf truncation.
class CWideSink
{
public:
    // A null buffer gets capacity zero, so the sink only measures.
    CWideSink(WCHAR* buffer, size_t count) : m_pBuffer(buffer), m_Count(buffer != nullptr ? count : 0) {}

    void Put(WCHAR c)
    {
        // The last place is kept for the terminator: with a count of 4, six units put store three,
        // and m_Length still reaches 6.
        if (m_Length + 1 < m_Count)
        {
            m_pBuffer[m_Length] = c;
        }
        ++m_Length;
    }
    void PutRepeated(WCHAR c, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            Put(c);
        }
    }
    void PutNarrow(const char* text, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            // The step through unsigned char keeps bytes from 0x80 up from being sign-extended to
            // 0xFF80 and above.
            Put(static_cast<WCHAR>(static_cast<unsigned char>(text[i])));
        }
    }
    // Has to follow the last Put, since nothing before it terminates the buffer. The result
    // excludes the terminator and may exceed the capacity, which is how a caller notices
    // truncation.
    int Finish()
    {
        if (m_Count > 0)
        {
            // After truncation the terminator goes into the last place: index 3 for a count of 4.
            m_pBuffer[m_Length < m_Count ? m_Length : m_Count - 1] = 0;
        }
        return m_Length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(m_Length);
    }

private:
    WCHAR* m_pBuffer;
    size_t m_Count;
    // Units put so far, including those that were not stored.
    size_t m_Length = 0;
};

// The length modifier as parsed. It decides which type is read from the argument list, so a wrong
// mapping would also misread the arguments that follow.
enum class ELength
{
    None,
    Char,      // hh
    Short,     // h
    Long,      // l
    LongLong,  // ll, I64, q
    LongDouble, // L
    IntMax,    // j
    Size,      // z, I
    PtrDiff,   // t
    Int32,     // I32
    Wide,      // w
};

// One parsed conversion. -1 marks an absent width or precision; a precision of 0 is different from
// none, as it makes a string conversion print nothing.
struct SSpec
{
    bool m_LeftAlign = false;
    bool m_Plus = false;
    bool m_Space = false;
    bool m_Alternate = false;
    bool m_ZeroPad = false;
    int m_Width = -1;
    int m_Precision = -1;
    ELength m_Length = ELength::None;
};

// Builds the narrow conversion for snprintf: flags, width, precision, the given
// length modifier and the conversion character.
std::string NarrowSpec(const SSpec& spec, const char* lengthModifier, char conversion)
{
    // Left alignment, width 8, precision 3, the modifier ll and the conversion d give %-8.3lld.
    std::string out = "%";
    if (spec.m_LeftAlign)
    {
        out += '-';
    }
    if (spec.m_Plus)
    {
        out += '+';
    }
    if (spec.m_Space)
    {
        out += ' ';
    }
    if (spec.m_Alternate)
    {
        out += '#';
    }
    if (spec.m_ZeroPad)
    {
        out += '0';
    }
    if (spec.m_Width >= 0)
    {
        out += std::to_string(spec.m_Width);
    }
    if (spec.m_Precision >= 0)
    {
        out += '.';
        out += std::to_string(spec.m_Precision);
    }
    out += lengthModifier;
    out += conversion;
    return out;
}

// Formats into a stack buffer first and goes by the length returned: up to 127 characters fit
// together with the terminator, while longer results are formatted again into a string of the
// exact size. A negative length writes nothing. The caller must build narrowSpec to match TValue.
template <class TValue>
void PutFormattedNumber(CWideSink& sink, const std::string& narrowSpec, TValue value)
{
    char small[128];
    const int needed = FormatNarrow(small, sizeof(small), narrowSpec.c_str(), value);
    if (needed < 0)
    {
        return;
    }
    if (static_cast<size_t>(needed) < sizeof(small))
    {
        sink.PutNarrow(small, static_cast<size_t>(needed));
        return;
    }
    std::string large(static_cast<size_t>(needed) + 1, '\0');
    FormatNarrow(large.data(), large.size(), narrowSpec.c_str(), value);
    sink.PutNarrow(large.data(), static_cast<size_t>(needed));
}

// Types narrower than int arrive promoted to int, so they are read as int and cut back: 300 with
// hh gives 44. The list is taken by reference so that each read also advances the caller's.
// Widening the result to long long lets the caller print it with a single modifier.
long long FetchSigned(ELength length, va_list& args)
{
    switch (length)
    {
    case ELength::Char: return static_cast<signed char>(va_arg(args, int));
    case ELength::Short: return static_cast<short>(va_arg(args, int));
    case ELength::Long: return va_arg(args, long);
    case ELength::LongLong: return va_arg(args, long long);
    case ELength::IntMax: return static_cast<long long>(va_arg(args, intmax_t));
    case ELength::Size:
    case ELength::PtrDiff: return static_cast<long long>(va_arg(args, ptrdiff_t));
    // No modifier, I32, and modifiers without an integer meaning here, such as w or L, read a
    // plain int.
    default: return va_arg(args, int);
    }
}

// Unsigned counterpart of FetchSigned. The narrow casts drop the promoted upper bits: -1 printed
// with hhx gives ff rather than ffffffff.
unsigned long long FetchUnsigned(ELength length, va_list& args)
{
    switch (length)
    {
    case ELength::Char: return static_cast<unsigned char>(va_arg(args, unsigned int));
    case ELength::Short: return static_cast<unsigned short>(va_arg(args, unsigned int));
    case ELength::Long: return va_arg(args, unsigned long);
    case ELength::LongLong: return va_arg(args, unsigned long long);
    case ELength::IntMax: return static_cast<unsigned long long>(va_arg(args, uintmax_t));
    case ELength::Size:
    case ELength::PtrDiff: return static_cast<unsigned long long>(va_arg(args, size_t));
    default: return va_arg(args, unsigned int);
    }
}

// Writes length units from wide, or from narrow when wide is null. Any precision must already be
// applied to length. Padding is made of spaces only, so the zero flag has no effect on characters
// and strings.
void PutPadded(CWideSink& sink, const SSpec& spec, size_t length, const WCHAR* wide, const char* narrow)
{
    const size_t width = spec.m_Width > 0 ? static_cast<size_t>(spec.m_Width) : 0;
    // Compared before subtracting, as the unsigned difference would wrap around. Width 5 and
    // length 3 give two spaces; a longer text is written whole.
    const size_t pad = width > length ? width - length : 0;
    if (!spec.m_LeftAlign)
    {
        sink.PutRepeated(u' ', pad);
    }
    for (size_t i = 0; i < length; ++i)
    {
        sink.Put(wide != nullptr ? wide[i] : static_cast<WCHAR>(static_cast<unsigned char>(narrow[i])));
    }
    if (spec.m_LeftAlign)
    {
        sink.PutRepeated(u' ', pad);
    }
}

} // namespace

// Counts units, not characters, so a surrogate pair counts as two. Null has length zero.
size_t WideLength(const WCHAR* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    size_t length = 0;
    while (text[length] != 0)
    {
        ++length;
    }
    return length;
}

// Null compares equal to an empty string. The order is by unit value, not by code point, so a
// surrogate pair sorts below U+FFFD.
int WideCompare(const WCHAR* a, const WCHAR* b)
{
    static const WCHAR s_Empty[1] = {0};
    const WCHAR* pa = a != nullptr ? a : s_Empty;
    const WCHAR* pb = b != nullptr ? b : s_Empty;
    // Testing one side for the terminator is enough: while the units are equal, neither string has
    // ended unless both have.
    while (*pa != 0 && *pa == *pb)
    {
        ++pa;
        ++pb;
    }
    return static_cast<int>(*pa) - static_cast<int>(*pb);
}

// Stores at most count - 1 units and terminates the result whenever dst has any room; a null src
// gives an empty string. The return value is the number of units stored, not the length of src.
size_t WideCopy(WCHAR* dst, size_t count, const WCHAR* src)
{
    if (dst == nullptr || count == 0)
    {
        return 0;
    }
    size_t copied = 0;
    if (src != nullptr)
    {
        while (copied + 1 < count && src[copied] != 0)
        {
            dst[copied] = src[copied];
            ++copied;
        }
    }
    dst[copied] = 0;
    return copied;
}

// Latin-1 bytes have the same values as the first 256 code points, so each byte becomes one unit
// without a table.
std::u16string Latin1ToWide(const char* text, ptrdiff_t len)
{
    const size_t size = NarrowLength(text, len);
    std::u16string out(size, u'\0');
    for (size_t i = 0; i < size; ++i)
    {
        out[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    }
    return out;
}

// Keeps the low eight bits of each unit, so only values up to 0xFF survive unchanged: U+20AC
// becomes the byte AC.
std::string WideToLatin1(const WCHAR* text, ptrdiff_t len)
{
    const size_t size = WideLengthOrGiven(text, len);
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i)
    {
        out[i] = static_cast<char>(text[i] & 0xFF);
    }
    return out;
}

// The invalid mode matters only for surrogates without a partner; everything else converts the
// same way in both modes.
std::string Utf16ToUtf8(const WCHAR* text, ptrdiff_t len, EUtfInvalid invalid)
{
    const size_t size = WideLengthOrGiven(text, len);
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < size; ++i)
    {
        const uint32 unit = text[i];
        // The bound is tested before looking ahead, so a high surrogate in the last place is
        // treated as unpaired.
        if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(text[i + 1]))
        {
            const uint32 low = text[i + 1];
            // Each half carries ten bits. For D83D DE00 the sum is 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        }
        else if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
        {
            // Reverses the escape made by Utf8ToUtf16: 0xDCFF turns back into the single byte FF.
            // Other lone surrogates get the replacement even in this mode.
            if (invalid == EUtfInvalid::Escape && unit >= 0xDC80 && unit <= 0xDCFF)
            {
                out.push_back(static_cast<char>(unit & 0xFF));
            }
            else
            {
                AppendUtf8(out, kReplacement);
            }
        }
        else
        {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// A bad sequence yields one replacement for the whole ill-formed part, or one escaped unit for
// each of its bytes. E2 82 41 becomes FFFD 0041, or DCE2 DC82 0041 with escaping.
std::u16string Utf8ToUtf16(const char* text, ptrdiff_t len, EUtfInvalid invalid)
{
    const size_t size = NarrowLength(text, len);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    std::u16string out;
    out.reserve(size);
    size_t pos = 0;
    while (pos < size)
    {
        size_t used = 0;
        const int32 codePoint = DecodeUtf8(bytes, size, pos, used);
        if (codePoint < 0)
        {
            if (invalid == EUtfInvalid::Escape)
            {
                for (size_t k = 0; k < used; ++k)
                {
                    // Bytes of a failed sequence are 0x80 or above, so the units fall in DC80 to
                    // DCFF, the range Utf16ToUtf8 restores. Since DecodeUtf8 rejects encoded
                    // surrogates, well-formed input cannot produce such units.
                    out.push_back(static_cast<WCHAR>(0xDC00 + bytes[pos + k]));
                }
            }
            else
            {
                out.push_back(kReplacement);
            }
        }
        else if (codePoint >= 0x10000)
        {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
            // give DE00.
            const uint32 value = static_cast<uint32>(codePoint) - 0x10000;
            out.push_back(static_cast<WCHAR>(0xD800 + (value >> 10)));
            out.push_back(static_cast<WCHAR>(0xDC00 + (value & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<WCHAR>(codePoint));
        }
        // DecodeUtf8 sets used to at least 1 even on failure, which guarantees that the loop ends.
        pos += used;
    }
    return out;
}

// Uses the same decoder as Utf8ToUtf16, so text accepted here converts there without replacements
// or escapes. Null and empty text are valid.
bool IsValidUtf8(const char* text, ptrdiff_t len)
{
    const size_t size = NarrowLength(text, len);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t pos = 0;
    while (pos < size)
    {
        size_t used = 0;
        if (DecodeUtf8(bytes, size, pos, used) < 0)
        {
            return false;
        }
        pos += used;
    }
    return true;
}

// Returns the length of the untruncated output, or -1 for a null format; in both cases a buffer
// with room is terminated. Plain %s and %c take wide arguments here, unlike the standard wide
// printf functions.
int FormatWideV(WCHAR* buffer, size_t count, const WCHAR* format, va_list argsIn)
{
    CWideSink sink(buffer, count);
    if (format == nullptr)
    {
        sink.Finish();
        return -1;
    }
    va_list args;
    // The copy leaves the caller's list where it was. It also gives a real va_list object to pass
    // by reference: where va_list is an array type, the parameter itself is only a pointer.
    va_copy(args, argsIn);
    const WCHAR* p = format;
    while (*p != 0)
    {
        if (*p != u'%')
        {
            sink.Put(*p++);
            continue;
        }
        // Remembered so that a cut-off or unknown conversion can be copied out from its percent
        // sign.
        const WCHAR* specStart = p++;
        if (*p == u'%')
        {
            sink.Put(u'%');
            ++p;
            continue;
        }
        SSpec spec;
        // Flags may repeat and come in any order. A leading zero is consumed here, so 08 means the
        // zero flag and width 8.
        for (;; ++p)
        {
            if (*p == u'-')
                spec.m_LeftAlign = true;
            else if (*p == u'+')
                spec.m_Plus = true;
            else if (*p == u' ')
                spec.m_Space = true;
            else if (*p == u'#')
                spec.m_Alternate = true;
            else if (*p == u'0')
                spec.m_ZeroPad = true;
            else
                break;
        }
        // Star arguments are read as they are met, so the list must hold width, then precision,
        // then the value.
        if (*p == u'*')
        {
            const int width = va_arg(args, int);
            if (width < 0)
            {
                spec.m_LeftAlign = true;
                // A negative width means left alignment with its absolute value. INT_MIN has no
                // positive counterpart in int, hence the special case.
                spec.m_Width = width == INT_MIN ? INT_MAX : -width;
            }
            else
            {
                spec.m_Width = width;
            }
            ++p;
        }
        else if (*p >= u'0' && *p <= u'9')
        {
            int width = 0;
            while (*p >= u'0' && *p <= u'9')
            {
                // Saturates before the multiplication could overflow, and once at INT_MAX it stays
                // there for further digits.
                width = width > (INT_MAX - 9) / 10 ? INT_MAX : width * 10 + (*p - u'0');
                ++p;
            }
            spec.m_Width = width;
        }
        if (*p == u'.')
        {
            ++p;
            if (*p == u'*')
            {
                const int precision = va_arg(args, int);
                // A negative precision passed through the star counts as none given.
                spec.m_Precision = precision < 0 ? -1 : precision;
                ++p;
            }
            else
            {
                // A dot without digits leaves precision 0.
                int precision = 0;
                while (*p >= u'0' && *p <= u'9')
                {
                    precision = precision > (INT_MAX - 9) / 10 ? INT_MAX : precision * 10 + (*p - u'0');
                    ++p;
                }
                spec.m_Precision = precision;
            }
        }
        if (*p == u'h')
        {
            ++p;
            spec.m_Length = ELength::Short;
            if (*p == u'h')
            {
                ++p;
                spec.m_Length = ELength::Char;
            }
        }
        else if (*p == u'l')
        {
            ++p;
            spec.m_Length = ELength::Long;
            if (*p == u'l')
            {
                ++p;
                spec.m_Length = ELength::LongLong;
            }
        }
        else if (*p == u'q')
        {
            ++p;
            spec.m_Length = ELength::LongLong;
        }
        else if (*p == u'L')
        {
            ++p;
            spec.m_Length = ELength::LongDouble;
        }
        else if (*p == u'j')
        {
            ++p;
            spec.m_Length = ELength::IntMax;
        }
        else if (*p == u'z')
        {
            ++p;
            spec.m_Length = ELength::Size;
        }
        else if (*p == u't')
        {
            ++p;
            spec.m_Length = ELength::PtrDiff;
        }
        else if (*p == u'w')
        {
            ++p;
            spec.m_Length = ELength::Wide;
        }
        else if (*p == u'I')
        {
            ++p;
            if (p[0] == u'6' && p[1] == u'4')
            {
                p += 2;
                spec.m_Length = ELength::LongLong;
            }
            else if (p[0] == u'3' && p[1] == u'2')
            {
                p += 2;
                spec.m_Length = ELength::Int32;
            }
            else
            {
                spec.m_Length = ELength::Size;
            }
        }

        const WCHAR conversion = *p;
        if (conversion == 0)
        {
            // A cut-off conversion at the end of the format is copied as it stands.
            for (const WCHAR* q = specStart; q < p; ++q)
            {
                sink.Put(*q);
            }
            break;
        }
        // Steps past the conversion first, so that the copy up to p in the default case includes
        // it.
        ++p;
        switch (conversion)
        {
        case u'd':
        case u'i':
            // The fetched value is already a long long, so the narrow format uses ll whatever
            // modifier the caller wrote.
            PutFormattedNumber(sink, NarrowSpec(spec, "ll", 'd'), FetchSigned(spec.m_Length, args));
            break;
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            PutFormattedNumber(sink, NarrowSpec(spec, "ll", static_cast<char>(conversion)),
                               FetchUnsigned(spec.m_Length, args));
            break;
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // A float is promoted to double when passed, so only L changes the type read.
            if (spec.m_Length == ELength::LongDouble)
            {
                PutFormattedNumber(sink, NarrowSpec(spec, "L", static_cast<char>(conversion)),
                                   va_arg(args, long double));
            }
            else
            {
                PutFormattedNumber(sink, NarrowSpec(spec, "", static_cast<char>(conversion)), va_arg(args, double));
            }
            break;
        case u'p':
        {
            // Only width and left alignment are kept; C defines no effect for the other flags or a
            // precision on a pointer.
            SSpec pointerSpec = spec;
            pointerSpec.m_Precision = -1;
            pointerSpec.m_Plus = pointerSpec.m_Space = pointerSpec.m_Alternate = pointerSpec.m_ZeroPad = false;
            PutFormattedNumber(sink, NarrowSpec(pointerSpec, "", 'p'), va_arg(args, void*));
            break;
        }
        case u'c':
        case u'C':
        {
            // The lower-case form is wide unless h is given, the upper-case form narrow unless l
            // or w is given.
            const bool wide = spec.m_Length == ELength::Long || spec.m_Length == ELength::Wide ||
                              (conversion == u'c' && spec.m_Length != ELength::Short);
            // Both kinds of character are read as int, the type a narrower argument is promoted
            // to.
            const int value = va_arg(args, int);
            if (wide)
            {
                const WCHAR c = static_cast<WCHAR>(value);
                PutPadded(sink, spec, 1, &c, nullptr);
            }
            else
            {
                const char c = static_cast<char>(value);
                PutPadded(sink, spec, 1, nullptr, &c);
            }
            break;
        }
        case u's':
        case u'S':
        {
            // Same choice as for characters: %s and %ls are wide, %hs and %S narrow.
            const bool wide = spec.m_Length == ELength::Long || spec.m_Length == ELength::Wide ||
                              (conversion == u's' && spec.m_Length != ELength::Short);
            const size_t limit = spec.m_Precision >= 0 ? static_cast<size_t>(spec.m_Precision) : SIZE_MAX;
            if (wide)
            {
                const WCHAR* text = va_arg(args, const WCHAR*);
                if (text == nullptr)
                {
                    text = u"(null)";
                }
                size_t length = 0;
                // The limit is tested before the text is read, so with a precision the text needs
                // no terminator: %.3s reads at most three units.
                while (length < limit && text[length] != 0)
                {
                    ++length;
                }
                PutPadded(sink, spec, length, text, nullptr);
            }
            else
            {
                const char* text = va_arg(args, const char*);
                if (text == nullptr)
                {
                    text = "(null)";
                }
                size_t length = 0;
                while (length < limit && text[length] != 0)
                {
                    ++length;
                }
                PutPadded(sink, spec, length, nullptr, text);
            }
            break;
        }
        case u'n':
            // Writing through a caller's pointer from a format is not offered.
            (void)va_arg(args, void*);
            // The argument has been consumed without being used, which keeps the following
            // conversions matched to theirs.
            break;
        default:
            // An unknown conversion is copied out as written and takes no value argument, though
            // star arguments read on the way stay consumed.
            for (const WCHAR* q = specStart; q < p; ++q)
            {
                sink.Put(*q);
            }
            break;
        }
    }
    va_end(args);
    return sink.Finish();
}

// Variadic front of FormatWideV, with the same truncation and result.
int FormatWide(WCHAR* buffer, size_t count, const WCHAR* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = FormatWideV(buffer, count, format, args);
    va_end(args);
    return result;
}

} // namespace Platform
