#pragma once
// A video panel: a window that plays a video.
//
// TODO: least form (issue "The remaining GUI widgets and services"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndVideoPanel : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 15;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndVideoPanel(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndVideoPanel(const char* accessId);
};
