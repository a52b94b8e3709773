#pragma once
// The element filter: window names that stay hidden or disabled while the
// process-wide switch is on. The switch is off at start and nothing in the
// game turns it on or loads the lists.

#include "platform/PlatformTypes.h"

#include <set>
#include <string>

class CElementFilter
{
public:
    using NameSet = std::set<std::string>;
    static constexpr int32 kDisabledToolTipText = -6889999;
    static constexpr int32 kDisabledButtonToolTipText = 3110001;
    static constexpr int32 kDisabledButtonToolTipValue = 400;

    // The one filter, made on first use.
    static CElementFilter& GetInstance();
    static void SetEnabled(bool on);
    static bool IsEnabled();

    bool IsFiltered(const char* name) const;
    bool IsDisabledElement(const char* name) const;
    // Hides the window registered under the name when it is listed hidden,
    // else disables it when it is listed disabled.
    void Apply(const char* name) const;
    // The set becomes the file's non-empty lines; empty when the file does not open.
    static void LoadNames(const char* path, NameSet& set);

    NameSet& GetHiddenNames() { return m_Hidden; }
    NameSet& GetDisabledNames() { return m_Disabled; }

private:
    CElementFilter() = default;
    NameSet m_Hidden;
    NameSet m_Disabled;
};
