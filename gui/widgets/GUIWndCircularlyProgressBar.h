#pragma once
// A circular progress bar: a progress bar drawn as a sector of a circle.
//
// TODO: least form (issue "The remaining GUI widgets and services"): the
// four edge angles with their keys, the background draw of the sector
// through CGFXContainer::DrawIconSector and the angles' record are missing;
// it takes the linear bar's value, maximum and colour and draws only its
// window backgrounds.

#include "gui/widgets/GUIWndProgressBar.h"

class CGUIWndCircularlyProgressBar : public CGUIWndProgressBar
{
public:
    static constexpr int32 kWidgetType = 13;
    // Value, maximum and colour as the linear bar's.
    using Params = CGUIProgressBarSetting;

    CGUIWndCircularlyProgressBar(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndCircularlyProgressBar(const char* accessId);

    // Not the linear bar's drawing and hit test: the sector comes with the
    // circular bar's own drawing.
    void DrawBackgrounds(const RECT& pixelClip) override { CGUIWnd::DrawBackgrounds(pixelClip); }
    void DrawContent(const RECT& /*pixelClip*/) override {}
    bool HitTest(const POINT& point) override { return CGUIWnd::HitTest(point); }
};
