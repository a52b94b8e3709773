/*
 * Turns wide text into groups of four hexadecimal digits and back: WideToHex takes each 16-bit
 * unit from its highest four bits down, and HexToWide rebuilds it through HexDigitValue.
 */
#include "engine/base/HexText.h"

int32 HexDigitValue(WCHAR c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

void WideToHex(const CZQStringW& text, CZQStringW& out)
{
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    for (int32 i = 0; i < text.GetLength(); ++i) {
        const uint32 c = static_cast<uint16>(text.GetAt(i));
        for (int32 shift = 12; shift >= 0; shift -= 4)
            out += static_cast<WCHAR>(kDigits[(c >> shift) & 0xF]);
    }
}

void HexToWide(const CZQStringW& text, CZQStringW& out)
{
    // Cleared before text is read, so text and out must be different objects.
    out = CZQStringW();
    const int32 length = text.GetLength();
    if (length % 4 != 0)
        return;
    CZQStringW result;
    for (int32 i = 0; i < length; i += 4) {
        uint32 value = 0;
        for (int32 k = 0; k < 4; ++k) {
            const int32 digit = HexDigitValue(text.GetAt(i + k));
            // A damaged group would turn the rest into other characters.
            if (digit < 0)
                return;
            // The digits 0, 0, 4, 1 make value run 0, 0, 4, 65, which is 'A'.
            value = value * 16 + static_cast<uint32>(digit);
        }
        result += static_cast<WCHAR>(value);
    }
    out = result;
}
