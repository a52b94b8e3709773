#pragma once
// A dotted-line button: a button drawn as a polyline through given points,
// one renderer line per distinct segment; a segment passed both ways is
// drawn once with its back-and-forth flag. It never takes the mouse.

#include "gui/widgets/GUIWndButton.h"

#include <list>
#include <map>
#include <utility>
#include <vector>

class CGUIWndDotlineButton : public CGUIWndButton
{
public:
    static constexpr int32 kWidgetType = 16;
    static constexpr uint32 kExitColour = 0xFF323296u;
    using Params = CGUIButtonSetting;

    // Points compare by x, then y; segments by start, then end.
    struct SPointLess
    {
        bool operator()(const POINT& a, const POINT& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
    };
    struct SSegmentLess
    {
        bool operator()(const std::pair<POINT, POINT>& a, const std::pair<POINT, POINT>& b) const
        {
            const SPointLess less;
            if (less(a.first, b.first) || less(b.first, a.first))
                return less(a.first, b.first);
            return less(a.second, b.second);
        }
    };
    using SegmentMap = std::map<std::pair<POINT, POINT>, uint8, SSegmentLess>;

    CGUIWndDotlineButton(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndDotlineButton(const char* accessId);
    ~CGUIWndDotlineButton() override;

    bool OnMouseExit() override;
    void DrawContent(const RECT& pixelClip) override;
    void DrawBackgrounds(const RECT& /*pixelClip*/) override {}
    bool HitTest(const POINT& /*point*/) override { return false; }

    // Points in GUI units of the parent; with fit the window becomes their
    // bounding box grown by half the pattern value on every side.
    void SetPoints(const std::vector<POINT>& points, bool fitWindow);
    void SetLine(const POINT& start, const POINT& end, bool fitWindow);
    // The points made absolute again.
    std::vector<POINT> GetPoints();
    const SegmentMap& GetSegments() const { return m_Segments; }

    void SetColor(uint32 colour) { m_Colour = colour; }
    uint32 GetColor() const { return m_Colour; }
    void SetPattern(int32 pattern) { m_Pattern = pattern; }
    void SetOption(uint8 option) { m_Option = option; }
    void SetTexture(int32 texture) { m_Texture = texture; }
    void SetLengthFactor(float factor) { m_LengthFactor = factor; }
    void SetFurtherValue(int32 value) { m_Further = value; }

private:
    std::list<POINT> m_Points;
    int32 m_Pattern = 5;
    uint32 m_Colour = 0xFF0000DCu;
    uint8 m_Option = 0;
    int32 m_Texture = -1;
    float m_LengthFactor = 1.0f;
    int32 m_Further = 0;
    SegmentMap m_Segments;
};
