#pragma once
// A list box: a window of selectable rows.
//
// TODO: least form (issue "The remaining GUI widgets and services"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndListbox : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 8;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndListbox(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndListbox(const char* accessId);
};
