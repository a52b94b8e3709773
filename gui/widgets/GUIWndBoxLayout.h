#pragma once
// A box layout: a window that places its children in a row or a column.
//
// TODO: least form (issue "GUI definition files, templates and the widgets of every dialog"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndBoxLayout : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 6;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndBoxLayout(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndBoxLayout(const char* accessId);
};
