#pragma once
// A progress bar: a value between 0 and a maximum shown as a horizontal bar,
// or one growing upwards, drawn as a plain coloured rectangle or with the
// "PB_Background", "PB_Bar" and "PB_Overlay" backgrounds of its layout.

#include "gui/core/GUIWnd.h"

class CConfigDocTemplate;

// The progress bar's own settings; copied as a whole.
struct CGUIProgressBarSetting
{
    int32 m_Value = 0;
    int32 m_Maximum = 10;
    uint32 m_BarColor = 0xFF0000FFu;
};

class CGUIWndProgressBar : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 9;
    static constexpr uint32 kFlagVertical = 0x08;
    using Params = CGUIProgressBarSetting;

    CGUIWndProgressBar(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndProgressBar(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndProgressBar(CConfigDocTemplate& doc);
    ~CGUIWndProgressBar() override;

    const CGUIProgressBarSetting& GetProgressSetting() const { return m_Setting; }

    // --- Window slots -------------------------------------------------------------------
    bool OnCreate() override;
    void DrawBackgrounds(const RECT& pixelClip) override;
    void DrawContent(const RECT& pixelClip) override;
    bool HitTest(const POINT& point) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;

    // --- The bar's own slots ------------------------------------------------------------
    virtual int32 GetMaximum() const { return m_Setting.m_Maximum; }
    virtual void SetMaximum(int32 maximum) { m_Setting.m_Maximum = maximum; }
    virtual int32 GetValue() const { return m_Setting.m_Value; }
    virtual void SetValue(int32 value) { m_Setting.m_Value = value; }

    void SetBarColor(uint32 colour) { m_Setting.m_BarColor = colour; }
    // The share of the maximum, 0..1; 0 for a maximum of 0 or below.
    float GetFraction() const;
    // The bar in GUI units on screen.
    RECT GetBarRect();

protected:
    // For derived widgets: their constructor registers the whole window.
    CGUIWndProgressBar(const CGUIWndCreateParams& settings, int32 widgetType, CGUIWnd* parent);
    CGUIProgressBarSetting m_Setting;
};
