#pragma once
// A dotted-line button: a button drawn as a polyline; it never takes the mouse.
//
// TODO: least form (issue "The remaining GUI widgets and services"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/widgets/GUIWndButton.h"

class CGUIWndDotlineButton : public CGUIWndButton
{
public:
    static constexpr int32 kWidgetType = 16;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndDotlineButton(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndDotlineButton(const char* accessId);
};
