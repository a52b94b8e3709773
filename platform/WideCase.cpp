/*
 * Maps one unit through towupper_l with a private C.UTF-8 locale, or through a small Latin-1 rule
 * when no such locale can be made.
 */
#include "platform/WideCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace Platform {

namespace {

// A locale of its own, so that the process's locale never changes the mapping.
locale_t UnicodeLocale()
{
    static const locale_t locale = [] {
        // Systems spell the locale's name differently, so both forms are tried, once per process.
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return made ? made : newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

char16_t Latin1Upper(char16_t unit)
{
    // 0xE9 becomes 0xC9; 0xF7 is the division sign and has no upper case.
    if ((unit >= u'a' && unit <= u'z') || (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7))
        return char16_t(unit - 0x20);
    // The upper case of this letter lies outside Latin-1, at U+0178.
    if (unit == 0xFF)
        return char16_t(0x178);
    return unit;
}

} // namespace

char16_t UpperCaseUnit(char16_t unit)
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return unit;
    const locale_t locale = UnicodeLocale();
    if (!locale)
        return Latin1Upper(unit);
    const wint_t upper = towupper_l(wint_t(unit), locale);
    return upper <= 0xFFFF ? char16_t(upper) : unit;
}

} // namespace Platform
