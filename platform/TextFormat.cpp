/*
 * Formats narrow text and parses numbers under a fixed "C" locale. Integers pass through layers:
 * ParseMagnitude reads sign and digits into an unsigned 64-bit value, ParseSigned or ParseUnsigned
 * applies a range, and the 32-bit forms narrow what is known to fit. Templates let char and WCHAR
 * text share this path. Formatting switches the calling thread's locale for one call, while the
 * floating-point parsers pass the locale to the C library directly.
 */
#include "platform/TextFormat.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace Platform
{
namespace
{

// One "C" locale object for the whole process; uselocale() makes it the
// calling thread's locale only for the duration of one call.
locale_t GetCLocale()
{
    // Created once, even when threads race here, and kept until the process ends. It is null if
    // newlocale fails, so users test it.
    static const locale_t s_CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_CLocale;
}

class CScopedCLocale
{
public:
    CScopedCLocale()
    {
        const locale_t cLocale = GetCLocale();
        if (cLocale != static_cast<locale_t>(nullptr))
        {
            m_Previous = uselocale(cLocale);
            m_Active = true;
        }
    }
    ~CScopedCLocale()
    {
        if (m_Active)
        {
            uselocale(m_Previous);
        }
    }
    CScopedCLocale(const CScopedCLocale&) = delete;
    CScopedCLocale& operator=(const CScopedCLocale&) = delete;

private:
    locale_t m_Previous = static_cast<locale_t>(nullptr);
    // Stays false when there is no "C" locale, so the destructor restores nothing.
    bool m_Active = false;
};

template <class TChar>
bool IsSpace(TChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Anything but an ASCII letter or digit, the closing NUL included, gives 99, which is above every
// accepted base and so ends the digit loop.
template <class TChar>
int DigitValue(TChar c)
{
    if (c >= '0' && c <= '9')
    {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'z')
    {
        return static_cast<int>(c - 'a') + 10;
    }
    if (c >= 'A' && c <= 'Z')
    {
        return static_cast<int>(c - 'A') + 10;
    }
    return 99;
}

// Reads sign and magnitude; the caller checks the range of its type.
template <class TChar>
bool ParseMagnitude(const TChar* text, bool allowMinus, bool& negative, uint64& magnitude, const TChar*& end, int base)
{
    if (text == nullptr || (base != 0 && base != 10 && base != 16 && base != 8 && base != 2))
    {
        return false;
    }
    const TChar* p = text;
    while (IsSpace(*p))
    {
        ++p;
    }
    negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        if (negative && !allowMinus)
        {
            return false;
        }
        ++p;
    }
    // In "0xg" the prefix does not count: "0" is the number and end points at the "x". Testing
    // left to right keeps p[2] from being read past the closing NUL.
    const bool hasHexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16;
    if (base == 0)
    {
        // With base 0, "0x1F" gives 31, "017" gives 15 and "17" gives 17.
        base = hasHexPrefix ? 16 : (p[0] == '0' ? 8 : 10);
    }
    if (base == 16 && hasHexPrefix)
    {
        p += 2;
    }
    uint64 value = 0;
    const TChar* digitsStart = p;
    bool overflow = false;
    for (int digit = DigitValue(*p); digit < base; digit = DigitValue(*++p))
    {
        const uint64 ubase = static_cast<uint64>(base);
        // Checks before multiplying that value * base + digit fits. In base 10, after
        // 1844674407370955161 a 5 still fits, but for a 6 the quotient drops to
        // 1844674407370955160 and overflow is set.
        if (value > (std::numeric_limits<uint64>::max() - static_cast<uint64>(digit)) / ubase)
        {
            overflow = true;
        }
        value = value * ubase + static_cast<uint64>(digit);
    }
    if (p == digitsStart || overflow)
    {
        return false;
    }
    magnitude = value;
    end = p;
    return true;
}

template <class TChar>
bool ParseSigned(const TChar* text, int64 minValue, int64 maxValue, int64& value, const TChar** end, int base)
{
    bool negative = false;
    uint64 magnitude = 0;
    const TChar* stop = nullptr;
    if (!ParseMagnitude(text, true, negative, magnitude, stop, base))
    {
        return false;
    }
    int64 result = 0;
    if (negative)
    {
        // The size of minValue as an unsigned number. Negating the int64 minimum directly would
        // overflow, so 1 is added before the negation and again after it: for int32, -(-2147483648
        // + 1) + 1 = 2147483648.
        const uint64 limit = static_cast<uint64>(-(minValue + 1)) + 1;
        if (magnitude > limit)
        {
            return false;
        }
        // At the limit minValue is used as it stands: for int64 the magnitude 9223372036854775808
        // has no positive int64 form to negate.
        result = magnitude == limit ? minValue : -static_cast<int64>(magnitude);
    }
    else
    {
        if (magnitude > static_cast<uint64>(maxValue))
        {
            return false;
        }
        result = static_cast<int64>(magnitude);
    }
    value = result;
    if (end != nullptr)
    {
        *end = stop;
    }
    return true;
}

// A '-' fails whatever follows it, so even "-0" is rejected.
template <class TChar>
bool ParseUnsigned(const TChar* text, uint64 maxValue, uint64& value, const TChar** end, int base)
{
    bool negative = false;
    uint64 magnitude = 0;
    const TChar* stop = nullptr;
    if (!ParseMagnitude(text, false, negative, magnitude, stop, base) || magnitude > maxValue)
    {
        return false;
    }
    value = magnitude;
    if (end != nullptr)
    {
        *end = stop;
    }
    return true;
}

// The int32 limits are applied in 64 bits, so "2147483648" fails in ParseSigned and the cast loses
// nothing.
template <class TChar>
bool ParseInt32Impl(const TChar* text, int32& value, const TChar** end, int base)
{
    int64 wide = 0;
    if (!ParseSigned(text, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max(), wide, end, base))
    {
        return false;
    }
    value = static_cast<int32>(wide);
    return true;
}

template <class TChar>
bool ParseUInt32Impl(const TChar* text, uint32& value, const TChar** end, int base)
{
    uint64 wide = 0;
    if (!ParseUnsigned(text, std::numeric_limits<uint32>::max(), wide, end, base))
    {
        return false;
    }
    value = static_cast<uint32>(wide);
    return true;
}

} // namespace

int FormatNarrowV(char* buffer, size_t count, const char* format, va_list args)
{
    if (format == nullptr)
    {
        if (buffer != nullptr && count > 0)
        {
            buffer[0] = '\0';
        }
        return -1;
    }
    CScopedCLocale cLocale;
    // With count 0 a null buffer asks for the length alone. The call uses up args, so a second
    // pass needs a va_copy.
    return vsnprintf(count > 0 ? buffer : nullptr, count, format, args);
}

int FormatNarrow(char* buffer, size_t count, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = FormatNarrowV(buffer, count, format, args);
    va_end(args);
    return result;
}

bool ParseInt64(const char* text, int64& value, const char** end, int base)
{
    return ParseSigned(text, std::numeric_limits<int64>::min(), std::numeric_limits<int64>::max(), value, end, base);
}

bool ParseUInt64(const char* text, uint64& value, const char** end, int base)
{
    return ParseUnsigned(text, std::numeric_limits<uint64>::max(), value, end, base);
}

bool ParseInt32(const char* text, int32& value, const char** end, int base)
{
    return ParseInt32Impl(text, value, end, base);
}

bool ParseUInt32(const char* text, uint32& value, const char** end, int base)
{
    return ParseUInt32Impl(text, value, end, base);
}

bool ParseInt64(const WCHAR* text, int64& value, const WCHAR** end, int base)
{
    return ParseSigned(text, std::numeric_limits<int64>::min(), std::numeric_limits<int64>::max(), value, end, base);
}

bool ParseUInt64(const WCHAR* text, uint64& value, const WCHAR** end, int base)
{
    return ParseUnsigned(text, std::numeric_limits<uint64>::max(), value, end, base);
}

bool ParseInt32(const WCHAR* text, int32& value, const WCHAR** end, int base)
{
    return ParseInt32Impl(text, value, end, base);
}

bool ParseUInt32(const WCHAR* text, uint32& value, const WCHAR** end, int base)
{
    return ParseUInt32Impl(text, value, end, base);
}

bool ParseDouble(const char* text, double& value, const char** end)
{
    if (text == nullptr)
    {
        return false;
    }
    char* stop = nullptr;
    // A successful conversion does not clear errno, so an old ERANGE would be mistaken for this
    // call's.
    errno = 0;
    const locale_t cLocale = GetCLocale();
    const double result = cLocale != static_cast<locale_t>(nullptr) ? strtod_l(text, &stop, cLocale) : strtod(text, &stop);
    // ERANGE can also report results too small to represent, so infinity is tested as well:
    // "1e999" fails, "1e-999" is accepted, and the text "inf" passes because it sets no ERANGE.
    // stop == text means no number was found.
    if (stop == text || (errno == ERANGE && std::isinf(result)))
    {
        return false;
    }
    value = result;
    if (end != nullptr)
    {
        *end = stop;
    }
    return true;
}

bool ParseFloat(const char* text, float& value, const char** end)
{
    if (text == nullptr)
    {
        return false;
    }
    char* stop = nullptr;
    errno = 0;
    const locale_t cLocale = GetCLocale();
    // Converting straight to float applies float's own range: "1e39" is fine for ParseDouble and
    // fails here.
    const float result = cLocale != static_cast<locale_t>(nullptr) ? strtof_l(text, &stop, cLocale) : strtof(text, &stop);
    if (stop == text || (errno == ERANGE && std::isinf(result)))
    {
        return false;
    }
    value = result;
    if (end != nullptr)
    {
        *end = stop;
    }
    return true;
}

} // namespace Platform
