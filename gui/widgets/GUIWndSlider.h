#pragma once
// A slider: a thumb over a number of steps; windows use it as their scroll bars.
//
// TODO: least form (issue "GUI definition files, templates and the widgets of every dialog"): the type number, the default
// settings record and what the window base calls of the widget.

#include "gui/core/GUIWnd.h"

class CGUIWndSlider : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 3;
    // The widget's own settings record.
    struct Params
    {
    };

    CGUIWndSlider(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndSlider(const char* accessId);

    // The value clamped into 0 .. steps - 1.
    // TODO: the notification of a change comes with the slider.
    void SetValue(int32 value, bool notify);
    int32 GetValue() const { return m_Value; }
    // At least 1; the value is clamped into the new range.
    void SetStepCount(int32 steps);
    int32 GetStepCount() const { return m_Steps; }
    void SetStepSize(int32 step) { m_StepSize = step < 1 ? 1 : step; }
    int32 GetStepSize() const { return m_StepSize; }
    void SetPageSize(int32 page) { m_PageSize = page < 1 ? 1 : page; }
    int32 GetPageSize() const { return m_PageSize; }
    // The slider's own wheel handling: not taken until the slider moves itself.
    bool HandleWheel(bool /*up*/) { return false; }
    // Whether a button held on the slider repeats its action now: never yet.
    bool IsRepeatDue() const { return false; }

private:
    int32 m_Value = 0;
    int32 m_Steps = 1;
    int32 m_StepSize = 1;
    int32 m_PageSize = 1;
};
