#pragma once
// A modal frame: the background window behind a modal dialog.
//
// TODO: least form (issue "GUI definition files, templates and the widgets of every dialog"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndModalFrame : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 14;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndModalFrame(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndModalFrame(const char* accessId);
};
