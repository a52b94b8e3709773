#pragma once
// The user's locale for what the game shows in the user's own conventions
// (dates and times). The only place that speaks to the C library's locales;
// it never reaches the simulation.

#include "platform/PlatformTypes.h"

#include <initializer_list>
#include <string>

namespace Platform {

// A locale of every category, taken from the first of LC_ALL, LC_TIME and
// LANG that names an installed locale, else "C". Never null.
class CUserLocale
{
public:
    CUserLocale();
    ~CUserLocale();
    CUserLocale(const CUserLocale&) = delete;
    CUserLocale& operator=(const CUserLocale&) = delete;

    // The name the locale was made from ("C" when none was installed).
    const std::string& GetName() const { return m_Name; }
    // The time in the user's time zone as the locale's date, ", " and its
    // time ("%x, %X"), at most 127 characters, in UTF-16.
    std::u16string FormatDateTime(int64 time) const;

private:
    void* m_Handle = nullptr;
    std::string m_Name;
};

// Tests: every locale made afterwards is "C" and times are in UTC; false
// goes back to the user's settings.
void PinLocaleForTests(bool pinned);

// Tests: the process's numeric locale is the first installed of the names
// while the object lives (none installed: unchanged), then what it was.
class CScopedNumericLocaleForTests
{
public:
    explicit CScopedNumericLocaleForTests(std::initializer_list<const char*> names);
    ~CScopedNumericLocaleForTests();
    CScopedNumericLocaleForTests(const CScopedNumericLocaleForTests&) = delete;
    CScopedNumericLocaleForTests& operator=(const CScopedNumericLocaleForTests&) = delete;

    bool IsSwitched() const { return m_Switched; }
    // Back to the previous locale before the object ends.
    void Restore();

private:
    std::string m_Previous;
    bool m_Switched = false;
};

} // namespace Platform
