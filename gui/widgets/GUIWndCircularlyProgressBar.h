#pragma once
// A circular progress bar: a progress bar drawn as the sector of a circle
// between two edge angles that move with the value, from the icon of its
// "PB_Bar" background.

#include "gui/widgets/GUIWndProgressBar.h"

// The linear bar's settings and the four edge angles in degrees: edge one
// runs from A1 to B1 and edge two from A2 to B2 as the value goes from 0 to
// the maximum.
struct CGUICircularProgressBarSetting : CGUIProgressBarSetting
{
    int32 m_A1 = 180;
    int32 m_B1 = 0;
    int32 m_A2 = 180;
    int32 m_B2 = 360;
};

class CGUIWndCircularlyProgressBar : public CGUIWndProgressBar
{
public:
    static constexpr int32 kWidgetType = 13;
    using Params = CGUICircularProgressBarSetting;

    CGUIWndCircularlyProgressBar(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // The linear bar's settings with the default angles.
    CGUIWndCircularlyProgressBar(const CGUIWndCreateParams& settings, const CGUIProgressBarSetting& params,
                                 CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndCircularlyProgressBar(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndCircularlyProgressBar(CConfigDocTemplate& doc);

    CGUICircularProgressBarSetting GetCircularSetting() const;
    // The four edge angles in degrees.
    void SetAngles(int32 a1, int32 b1, int32 a2, int32 b2)
    {
        m_A1 = a1;
        m_B1 = b1;
        m_A2 = a2;
        m_B2 = b2;
    }
    // The sector's two edges for the current value, in radians.
    void GetSectorAngles(float& first, float& second) const;

    bool OnCreate() override;
    // All of the circular bar's drawing: background, sector, overlay.
    void DrawBackgrounds(const RECT& pixelClip) override;
    void DrawContent(const RECT& /*pixelClip*/) override {}
    bool HitTest(const POINT& point) override { return CGUIWnd::HitTest(point); }
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;
    void SetMaximum(int32 maximum) override { m_Setting.m_Maximum = maximum < 1 ? 1 : maximum; }

private:
    int32 m_A1 = 180;
    int32 m_B1 = 0;
    int32 m_A2 = 180;
    int32 m_B2 = 360;
};
