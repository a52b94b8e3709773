/*
 * Draws a button as line segments instead of a face. SetPoints takes points in the parent's GUI
 * units, can resize the window around them, and stores them relative to the window's corner, both
 * as a list and as a map of segments. DrawContent turns that map into renderer lines, while
 * GetPoints adds the corner back to the list.
 */
#include "gui/widgets/GUIWndDotlineButton.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIRenderer.h"

#include <algorithm>
#include <cmath>

CGUIWndDotlineButton::CGUIWndDotlineButton(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWndButton(settings, params, nullptr)
{
    // The button registered itself as a plain button: take it back under the own type.
    GetGUIElementMap().Unregister(this);
    m_Settings.m_WidgetType = kWidgetType;
    RegisterWidget(parent);
}

CGUIWndDotlineButton::CGUIWndDotlineButton(const char* accessId)
    : CGUIWndDotlineButton(CGUIWndCreateParams(accessId), Params{}, nullptr)
{
}

CGUIWndDotlineButton::~CGUIWndDotlineButton() = default;

bool CGUIWndDotlineButton::OnMouseExit()
{
    // This replaces whatever colour SetColor stored and nothing here puts it back, so a caller
    // that wants another colour must set it again.
    m_Colour = kExitColour;
    return CGUIWndButton::OnMouseExit();
}

void CGUIWndDotlineButton::SetLine(const POINT& start, const POINT& end, bool fitWindow)
{
    SetPoints({start, end}, fitWindow);
}

void CGUIWndDotlineButton::SetPoints(const std::vector<POINT>& points, bool fitWindow)
{
    // An empty list changes nothing: the former points, segments and rectangle stay.
    if (points.empty())
        return;
    if (fitWindow) {
        RECT box{points[0].x, points[0].y, points[0].x, points[0].y};
        for (const POINT& p : points) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        // Half the pattern value, rounded up: a pattern of 5 grows the box by 3, so points (10,10)
        // and (50,10) give the rectangle 7, 7, 53, 13.
        const int32 grow = (m_Pattern + 1) / 2;
        SetRect(box.left - grow, box.top - grow, box.right + grow, box.bottom + grow);
    }
    m_Points.clear();
    m_Segments.clear();
    // Read after the fit, so that the points are stored against the corner the window ends up
    // with.
    const int32* e = m_Settings.m_Extent;
    const SPointLess less;
    for (size_t i = 0; i < points.size(); ++i) {
        const POINT local{points[i].x - e[0], points[i].y - e[1]};
        m_Points.push_back(local);
        if (i == 0)
            continue;
        const POINT previous{points[i - 1].x - e[0], points[i - 1].y - e[1]};
        // Two equal points in a row make no segment, though both stay in the point list.
        if (!less(local, previous) && !less(previous, local))
            continue;
        // For the path A, B, A the first step stores A-B with flag 0, and the second finds it
        // reversed and sets the flag to 1. A step repeated in the same direction leaves the stored
        // entry as it is.
        const auto back = m_Segments.find({local, previous});
        if (back != m_Segments.end())
            back->second = 1;
        else
            m_Segments.emplace(std::make_pair(previous, local), uint8{0});
    }
}

std::vector<POINT> CGUIWndDotlineButton::GetPoints()
{
    const int32* e = m_Settings.m_Extent;
    std::vector<POINT> points;
    for (const POINT& p : m_Points)
        points.push_back(POINT{p.x + e[0], p.y + e[1]});
    return points;
}

void CGUIWndDotlineButton::DrawContent(const RECT& pixelClip)
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return;
    POINT origin{0, 0};
    if (GetParent() != nullptr) {
        const RECT pixels = GetPixelRect();
        origin = POINT{pixels.left, pixels.top};
    }
    CGUIScreen* screen = CGUIScreen::GetInstance();
    for (const auto& [segment, flag] : m_Segments) {
        POINT start = segment.first;
        POINT end = segment.second;
        screen->GUIToScreen(start.x, start.y);
        screen->GUIToScreen(end.x, end.y);
        // The origin is already in pixels, so it is added only after the scaling.
        start = POINT{start.x + origin.x, start.y + origin.y};
        end = POINT{end.x + origin.x, end.y + origin.y};
        SGUILinePattern pattern;
        pattern.m_Colour = m_Colour;
        pattern.m_Pattern = m_Pattern;
        pattern.m_Option = m_Option;
        pattern.m_Textured = m_Texture != -1 ? 1 : 0;
        pattern.m_SegmentFlag = flag;
        pattern.m_TextureValue = m_Texture;
        const float dx = static_cast<float>(end.x - start.x);
        const float dy = static_cast<float>(end.y - start.y);
        const float length = std::sqrt(dx * dx + dy * dy) * m_LengthFactor;
        renderer->DrawLine(start, end, pattern, length, static_cast<float>(m_Further), pixelClip);
    }
}
