#pragma once
// Small window operations the menus repeat: each does nothing for a window
// the dialog does not have.

#include "gui/widgets/GUIWndLabel.h"
#include "platform/PlatformTypes.h"
#include "engine/base/ZQString.h"

#include <cstdio>

namespace MenuWidgets
{
inline void Show(CGUIWnd* window, bool show)
{
    if (window != nullptr)
        window->SetVisible(show);
}

inline void Enable(CGUIWnd* window, bool enabled)
{
    if (window != nullptr)
        window->SetEnabled(enabled);
}

// The label shows the number in decimal.
inline void SetNumber(CGUIWndLabel* label, int32 value)
{
    if (label == nullptr)
        return;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    label->SetTextA(CZQString(text), true);
}
} // namespace MenuWidgets
