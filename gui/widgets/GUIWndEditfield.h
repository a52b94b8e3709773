#pragma once
// An edit field: a window that keeps a text the player types.
//
// TODO: least form (issue "Windows from definitions with templates, scrolling and the…"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndEditfield : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 5;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndEditfield(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndEditfield(const char* accessId);
};
