#pragma once
// A circular progress bar: a progress bar drawn as a sector of a circle.
//
// TODO: least form (issue "The remaining GUI widgets and services"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/widgets/GUIWndProgressBar.h"

class CGUIWndCircularlyProgressBar : public CGUIWndProgressBar
{
public:
    static constexpr int32 kWidgetType = 13;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndCircularlyProgressBar(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndCircularlyProgressBar(const char* accessId);
};
