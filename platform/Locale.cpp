/*
 * Formats times by the user's locale and returns them as UTF-16. A locale object is made from the
 * environment, put in force on the calling thread just for the formatting call, and freed by
 * whoever made it: the class in its destructor, the date function before it returns. The pin flag
 * is read both when a locale is made and when a time is formatted, so an object made before
 * pinning keeps its locale but switches to UTC. The scoped numeric locale is separate and changes
 * the setting of the whole process.
 */
#include "platform/Locale.h"
#include "platform/LocaleDate.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <locale.h>

namespace Platform {
namespace {

std::atomic<bool> s_Pinned {false};

locale_t Handle(void* handle) { return static_cast<locale_t>(handle); }

// The wide character (32-bit on Linux) as one or two UTF-16 units.
void AppendUTF16(std::u16string& out, wchar_t c)
{
    const uint32 code = static_cast<uint32>(c);
    if (code >= 0x10000 && code <= 0x10FFFF) {
        // U+1F600 leaves v = 0xF600: the upper bits 0x3D give 0xD83D and the lower ten bits 0x200
        // give 0xDE00.
        const uint32 v = code - 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        out.push_back(u'\uFFFD');
    } else {
        out.push_back(static_cast<char16_t>(code));
    }
}

// The first of LC_ALL, LC_TIME and LANG that names an installed locale, else
// "C" (always "C" while pinned); its name into name.
locale_t MakeUserLocale(std::string& name)
{
    if (!s_Pinned.load()) {
        for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
            const char* text = std::getenv(variable);
            if (!text || !*text)
                continue;
            // newlocale returns null for a name that is not installed, and the loop then tries the
            // next variable. The caller owns the result.
            if (locale_t made = newlocale(LC_ALL_MASK, text, static_cast<locale_t>(0))) {
                name = text;
                return made;
            }
        }
    }
    name = "C";
    return newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
}

// The time in the user's time zone (UTC while pinned) through the pattern.
std::u16string FormatIn(locale_t locale, int64 time, const wchar_t* pattern)
{
    const std::time_t when = static_cast<std::time_t>(time);
    std::tm parts {};
    const bool converted = s_Pinned.load() ? gmtime_r(&when, &parts) != nullptr : localtime_r(&when, &parts) != nullptr;
    if (!converted || !locale)
        return std::u16string();
    wchar_t buffer[128] = {};
    const locale_t previous = uselocale(locale);
    // wcsftime returns 0 when the text and its NUL do not fit into 128 characters, so an overlong
    // date comes out empty and not cut off.
    const size_t length = std::wcsftime(buffer, 128, pattern, &parts);
    uselocale(previous);
    std::u16string out;
    for (size_t i = 0; i < length; ++i)
        AppendUTF16(out, buffer[i]);
    return out;
}

} // namespace

CUserLocale::CUserLocale() { m_Handle = MakeUserLocale(m_Name); }

CUserLocale::~CUserLocale()
{
    if (m_Handle)
        freelocale(Handle(m_Handle));
}

std::u16string CUserLocale::FormatDateTime(int64 time) const { return FormatIn(Handle(m_Handle), time, L"%x, %X"); }

std::u16string FormatUserDate(int64 time)
{
    std::string name;
    const locale_t locale = MakeUserLocale(name);
    std::u16string out = FormatIn(locale, time, L"%x");
    if (locale)
        freelocale(locale);
    return out;
}

void PinLocaleForTests(bool pinned) { s_Pinned.store(pinned); }

CScopedNumericLocaleForTests::CScopedNumericLocaleForTests(std::initializer_list<const char*> names)
{
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text it returned.
    m_Previous = previous != nullptr ? previous : "C";
    for (const char* name : names)
        if (name != nullptr && setlocale(LC_NUMERIC, name) != nullptr) {
            m_Switched = true;
            break;
        }
}

CScopedNumericLocaleForTests::~CScopedNumericLocaleForTests() { Restore(); }

void CScopedNumericLocaleForTests::Restore()
{
    if (m_Switched)
        setlocale(LC_NUMERIC, m_Previous.c_str());
    // Clearing the flag makes a second call harmless, so the destructor does nothing after an
    // early restore.
    m_Switched = false;
}

} // namespace Platform
