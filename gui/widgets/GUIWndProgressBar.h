#pragma once
// A progress bar: a value between 0 and a maximum shown as a bar.
//
// TODO: least form (issue "The remaining GUI widgets and services"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndProgressBar : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 9;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndProgressBar(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndProgressBar(const char* accessId);

    int32 GetValue() const { return m_Value; }
    void SetValue(int32 value) { m_Value = value; }
    int32 GetMaximum() const { return m_Maximum; }
    void SetMaximum(int32 maximum) { m_Maximum = maximum; }

private:
    int32 m_Value = 0;
    int32 m_Maximum = 10;

protected:
    // For derived widgets: their constructor registers the whole window.
    CGUIWndProgressBar(const CGUIWndCreateParams& settings, int32 widgetType, CGUIWnd* parent);
};
