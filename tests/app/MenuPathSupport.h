#pragma once
// The menu path tests' look-ups of the bundled dialogs' windows: a window by
// name and class, and the check that every name of a menu's tables stands
// in the dialogs with its class.

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace QuorTest
{

// The window of that name when it is of class T, else null.
template <class T>
T* Named(const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window && window->GetWidgetType() == T::kWidgetType ? static_cast<T*>(window) : nullptr;
}

struct SNamedWindow
{
    std::string m_Name;
    int32 m_WidgetType;
};

// The two expanders of a menu's name tables: each name, and each numbered
// family, with the class it is bound as, appended to `names`.
#define QUOR_TEST_COLLECT_NAMED(member, type, name) names.push_back({name, type::kWidgetType});
#define QUOR_TEST_COLLECT_FAMILY(member, type, stem, first, last) \
    for (int32 n = first; n <= last; ++n)                          \
        names.push_back({std::string(stem) + std::to_string(n), type::kWidgetType});

// True when every name stands in the loaded dialogs with its class; the
// first one missing is printed.
inline bool AllNamedWindowsExist(const std::vector<SNamedWindow>& names)
{
    for (const SNamedWindow& name : names) {
        CGUIWnd* window = GetGUIElementMap().FindWnd(name.m_Name.c_str());
        if (!window || window->GetWidgetType() != name.m_WidgetType) {
            std::fprintf(stderr, "missing or of another class: %s\n", name.m_Name.c_str());
            return false;
        }
    }
    return true;
}

} // namespace QuorTest
