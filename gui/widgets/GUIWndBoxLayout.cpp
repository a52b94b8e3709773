/*
 * Flows the visible children of a window into rows or columns and fits the window around them.
 * Arrange keeps one cursor along the line and one across the lines, places each child at the
 * cursor, mirrors the place for right-to-left or bottom-to-top flow, and then advances. Render
 * arranges again before the base draws, so a child that changed its size or visibility is placed
 * correctly in the same frame. The settings come from the constructor or from a definition node.
 */
#include "gui/widgets/GUIWndBoxLayout.h"

#include "engine/base/ConfigDoc.h"
#include "gui/definitions/DefinitionReaders.h"

#include <algorithm>
#include <list>
#include <string>

// The base receives no parent; the registration with it waits for the body, when m_Setting is
// filled.
CGUIWndBoxLayout::CGUIWndBoxLayout(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    RegisterWidget(parent);
}

CGUIWndBoxLayout::CGUIWndBoxLayout(const char* accessId)
    : CGUIWndBoxLayout(CGUIWndCreateParams(accessId), Params{}, nullptr)
{
}

CGUIWndBoxLayout::CGUIWndBoxLayout(CConfigDocTemplate& doc) : CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

bool CGUIWndBoxLayout::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    // A missing key keeps the present value. Of the given values only 1 switches on, so 2 stores
    // 0.
    const auto readByte = [&](uint8& target, const char* key) {
        int32 value = target;
        if (ReadDefinitionInt(doc, value, key))
            target = value == 1 ? 1 : 0;
    };
    readByte(m_Setting.m_LineOrder, "LINE_ORDER");
    ReadDefinitionInt(doc, m_Setting.m_LineCount, "LINECOLUMNCOUNT");
    ReadDefinitionInt(doc, m_Setting.m_XSpace, "XSPACE");
    ReadDefinitionInt(doc, m_Setting.m_YSpace, "YSPACE");
    readByte(m_Setting.m_LeftToRight, "LEFT_TO_RIGHT");
    readByte(m_Setting.m_TopToBottom, "TOP_TO_BOTTOM");
    readByte(m_Setting.m_WrapBySpace, "BOXLAYOUT_BEHAVIOUR");
    return true;
}

bool CGUIWndBoxLayout::OnCreate()
{
    // Copied first, so that SetBackground is not handed a pointer into the settings themselves.
    const std::string name = m_Settings.m_Background;
    if (!name.empty())
        SetBackground(name.c_str());
    return CGUIWnd::OnCreate();
}

void CGUIWndBoxLayout::Render(const RECT& clip)
{
    if (m_Visible != 0)
        Arrange();
    CGUIWnd::Render(clip);
}

void CGUIWndBoxLayout::Arrange()
{
    const SGUIRectF local = GetClientRectLocal(false);
    const RECT c{static_cast<int32>(local.m_Left), static_cast<int32>(local.m_Top), static_cast<int32>(local.m_Right),
                 static_cast<int32>(local.m_Bottom)};
    const bool columns = m_Setting.m_LineOrder == 1;
    const bool wrap = m_Setting.m_WrapBySpace != 0;
    int32 x = c.left;
    int32 y = c.top;
    int32 count = 0;
    int32 extent = 0;
    // main: along a line; cross: from line to line.
    int32& main = columns ? y : x;
    int32& cross = columns ? x : y;
    const int32 mainSpace = columns ? m_Setting.m_YSpace : m_Setting.m_XSpace;
    const int32 crossSpace = columns ? m_Setting.m_XSpace : m_Setting.m_YSpace;
    const int32 lineStart = columns ? c.top : c.left;
    // A copy, so a change to the child list during SetRect cannot invalidate the loop.
    const std::list<CGUIWnd*> children = m_Children;
    for (CGUIWnd* child : children) {
        if (!child->IsVisible(false))
            continue;
        const RECT own = child->GetRect(true);
        const int32 w = own.right - own.left;
        const int32 h = own.bottom - own.top;
        ++count;
        const auto place = [&] {
            RECT r;
            if (m_Setting.m_LeftToRight == 1) {
                r.left = x;
                r.right = x + w;
            } else {
                // Mirrored: in a box 300 wide starting at 0, a child 50 wide at x = 0 lies from
                // 250 to 300, and the next moves left as x grows.
                r.right = (c.right - c.left) - x;
                r.left = r.right - w;
            }
            if (m_Setting.m_TopToBottom == 1) {
                r.top = y;
                r.bottom = y + h;
            } else {
                r.bottom = (c.bottom - c.top) - y;
                r.top = r.bottom - h;
            }
            return r;
        };
        const int32 mainSize = columns ? h : w;
        const int32 crossSize = columns ? w : h;
        // Moves the cursor past the child just placed. In rows of 2 with XSpace 5 and YSpace 4,
        // children of 100 by 20 go to x = 0 and 105; then y becomes 24, x returns to the start and
        // the count to 0.
        const auto advance = [&](bool forced) {
            extent = std::max(extent, cross + crossSize);
            if (forced || (count >= m_Setting.m_LineCount && !wrap)) {
                cross = extent + crossSpace;
                main = lineStart;
                extent = 0;
                if (!wrap)
                    count = 0;
            } else {
                main += mainSize + mainSpace;
            }
        };
        RECT r = place();
        if (wrap) {
            const bool leavesVertically = r.top < c.top || r.bottom > c.bottom;
            const bool leavesHorizontally = r.left < c.left || r.right > c.right;
            // In rows the first visible child stays where it is even if it is wider than the box.
            if ((columns && leavesVertically) || (!columns && count >= 2 && leavesHorizontally)) {
                advance(true);
                r = place();
            }
        }
        child->SetRect(r.left, r.top, r.right, r.bottom);
        advance(false);
    }
}

void CGUIWndBoxLayout::FitToChildren(int32 mode, int32 anchor, int32 maxWidth, int32 maxHeight, int32 minWidth,
                                     int32 minHeight, bool rectMode)
{
    // Mode 0 shifts x alone, mode 3 both axes and other modes y alone, each only where that axis
    // is mirrored.
    const bool shiftX = (mode == 0 || mode == 3) && m_Setting.m_LeftToRight != 1;
    const bool shiftY = mode != 0 && m_Setting.m_TopToBottom != 1;
    if (shiftX || shiftY) {
        // Larger than any real position, so the first visible child replaces it. Without a visible
        // child the second loop moves nothing and the value is not used.
        int32 left = 10000000;
        int32 top = 10000000;
        for (CGUIWnd* child : m_Children) {
            if (!child->IsVisible(false))
                continue;
            const RECT r = child->GetRect(rectMode);
            left = std::min(left, static_cast<int32>(r.left));
            top = std::min(top, static_cast<int32>(r.top));
        }
        for (CGUIWnd* child : m_Children) {
            // Lefts of 250 and 195 become 55 and 0: the gaps between the children stay as they
            // were.
            if (child->IsVisible(false))
                child->MoveBy(shiftX ? -left : 0, shiftY ? -top : 0);
        }
    }
    CGUIWnd::FitToChildren(mode, anchor, maxWidth, maxHeight, minWidth, minHeight, rectMode);
}
