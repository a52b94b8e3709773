// A window's scroll bars and scrolling, and the layout pass over the tree:
// the layout modes, the fit to the children and bringing a window into view.

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/GUIEvent.h"
#include "gui/widgets/GUIWndSlider.h"
#include "platform/Clock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Bits of m_Settings.m_ScrollBarMode, three per axis. Wanted makes UpdateScrollBars create the
// bar, hides makes a bar with nothing to scroll vanish instead of being disabled, and resets lets
// ResetScroll act on the axis without force.
constexpr uint32 kHorzWanted = 0x1;
constexpr uint32 kHorzHides = 0x2;
constexpr uint32 kVertWanted = 0x4;
constexpr uint32 kVertHides = 0x8;
constexpr uint32 kHorzResets = 0x10;
constexpr uint32 kVertResets = 0x20;
// The factor 0.0033333334 in AnimatedOffset is one over this length, so the two have to change
// together.
constexpr uint32 kScrollMs = 300;

// Folds one axis's three bits into a number from 0 to 4. For the horizontal masks, 0x1 gives 1,
// 0x3 gives 2, 0x11 gives 3 and 0x13 gives 4. Without the wanted bit the result is 0 whatever the
// other bits say.
int32 ModeNumber(uint32 mode, uint32 wanted, uint32 hides, uint32 resets)
{
    if ((mode & wanted) == 0)
        return 0;
    const bool hide = (mode & hides) != 0;
    const bool reset = (mode & resets) != 0;
    return hide && reset ? 4 : (reset ? 3 : (hide ? 2 : 1));
}

// One axis of the scroll animation: t milliseconds after its start.
int32 AnimatedOffset(int32 current, int32 target, uint32 t)
{
    // Past the end the target is returned exactly, so the truncation below cannot leave the offset
    // a pixel short for good.
    if (t > kScrollMs)
        return target;
    // A quarter sine wave: fast at first, then slowing. AnimateScroll passes the offset it last
    // reached, not the starting one, so the steps compound. From 0 to 100, a call at 150 ms gives
    // 70 and a following one at 200 ms gives 95, from 70 + 30 * 0.866.
    const float s = std::sin(static_cast<float>(t) * 0.0033333334f * 1.5707964f);
    return static_cast<int32>(static_cast<float>(current) + static_cast<float>(target - current) * s);
}

int32 Width(const RECT& r) { return r.right - r.left; }
int32 Height(const RECT& r) { return r.bottom - r.top; }

// A bar whose content does not fit is shown (a hiding bar) or enabled;
// otherwise hidden or disabled.
void ShowBarWhenNeeded(CGUIWndSlider* bar, bool needed, bool hides)
{
    if (hides) {
        // This runs on every layout pass that updates the bar, so the state is set only when it
        // really changes.
        if (bar->IsVisible(false) != needed)
            bar->SetVisible(needed, true, false);
    } else if (bar->IsEnabled() != needed) {
        bar->SetEnabled(needed);
    }
}

RECT ToRect(const SGUIRectF& r)
{
    // The casts cut toward zero, so 7.9 becomes 7 and -0.5 becomes 0.
    return RECT{static_cast<int32>(r.m_Left), static_cast<int32>(r.m_Top), static_cast<int32>(r.m_Right),
                static_cast<int32>(r.m_Bottom)};
}
} // namespace

// --- Offsets ---------------------------------------------------------------------------

void CGUIWnd::SetScrollAxis(bool vertical, int32 value, bool animate)
{
    // Common path of SetScrollX and SetScrollY. The references pick the axis, so the code below is
    // written once for both.
    const CGUIWndSlider* bar = vertical ? m_VScrollBar : m_HScrollBar;
    int32& position = vertical ? m_ScrollPos.y : m_ScrollPos.x;
    int32& target = vertical ? m_ScrollTarget.y : m_ScrollTarget.x;
    // The bar's step count is the upper limit. A window without a bar on this axis can still be
    // scrolled, limited only at zero.
    const int32 limited = std::clamp(value, 0, bar != nullptr ? bar->GetStepCount() : INT_MAX);
    if (animate) {
        if (value != target) {
            // A new animation starts where the previous one was heading, so an unfinished scroll
            // jumps to its old target first. Asking again for the current target leaves the
            // running animation and its start time alone.
            position = target;
            target = limited;
            (vertical ? m_ScrollStartY : m_ScrollStartX) = Platform::GetTickCount();
        }
    } else {
        // Both axes end where they are going.
        target = limited;
        m_ScrollPos = m_ScrollTarget;
    }
    CGUIWndState::SetGUIChanged(true);
}

void CGUIWnd::SetScrollX(int32 x, bool animate) { SetScrollAxis(false, x, animate); }

void CGUIWnd::SetScrollY(int32 y, bool animate) { SetScrollAxis(true, y, animate); }

// Moves both offsets one step toward their targets, then lets the bars repeat. It has to be called
// repeatedly while an animation runs, because SetScrollAxis only records the target and the start
// time.
void CGUIWnd::AnimateScroll()
{
    const uint32 now = Platform::GetTickCount();
    if (m_ScrollTarget.x != m_ScrollPos.x) {
        // The elapsed time is taken in unsigned 32-bit arithmetic, so it stays correct when the
        // tick count wraps past its maximum.
        m_ScrollPos.x = AnimatedOffset(m_ScrollPos.x, m_ScrollTarget.x, now - m_ScrollStartX);
        CGUIWndState::SetGUIChanged(true);
    }
    if (m_ScrollTarget.y != m_ScrollPos.y) {
        m_ScrollPos.y = AnimatedOffset(m_ScrollPos.y, m_ScrollTarget.y, now - m_ScrollStartY);
        CGUIWndState::SetGUIChanged(true);
    }
    // The wanted bit is tested as well as the pointer, because a bar can outlive the clearing of
    // its bit until UpdateScrollBars deletes it.
    if ((m_Settings.m_ScrollBarMode & kHorzWanted) != 0 && m_HScrollBar != nullptr &&
        WithoutScrollOffset([this] { return m_HScrollBar->CheckAutoRepeat(); }))
        SetScrollX(m_HScrollBar->GetValue(), true);
    if ((m_Settings.m_ScrollBarMode & kVertWanted) != 0 && m_VScrollBar != nullptr &&
        WithoutScrollOffset([this] { return m_VScrollBar->CheckAutoRepeat(); }))
        SetScrollY(m_VScrollBar->GetValue(), true);
}

bool CGUIWnd::ResetScroll(bool force)
{
    const bool horizontal = m_HScrollBar != nullptr && ((m_Settings.m_ScrollBarMode & kHorzResets) != 0 || force);
    const bool vertical = m_VScrollBar != nullptr && ((m_Settings.m_ScrollBarMode & kVertResets) != 0 || force);
    // Nothing qualifies, either for lack of bars or because their reset bits are clear. A forced
    // reset still reports true here.
    if (!horizontal && !vertical)
        return force;
    m_ScrollPos = POINT{0, 0};
    m_ScrollTarget = POINT{0, 0};
    // Zero start times are harmless: with offset and target equal, AnimateScroll does not read
    // them.
    m_ScrollStartX = 0;
    m_ScrollStartY = 0;
    CGUIWndState::SetGUIChanged(true);
    if (horizontal)
        m_HScrollBar->SetValue(0, false);
    if (vertical)
        m_VScrollBar->SetValue(0, false);
    return true;
}

void CGUIWnd::SetStepSizeX(int32 step)
{
    // The raw value is kept even without a bar, and MakeScrollBar applies it when one is created.
    // The bar itself is given a step of at least 1.
    m_Settings.m_HorzStepSize = step;
    if (m_HScrollBar != nullptr)
        m_HScrollBar->SetStepSize(std::max(step, 1));
}

void CGUIWnd::SetStepSizeY(int32 step)
{
    m_Settings.m_VertStepSize = step;
    if (m_VScrollBar != nullptr)
        m_VScrollBar->SetStepSize(std::max(step, 1));
}

int32 CGUIWnd::GetHScrollBarMode() const
{
    return ModeNumber(m_Settings.m_ScrollBarMode, kHorzWanted, kHorzHides, kHorzResets);
}

int32 CGUIWnd::GetVScrollBarMode() const
{
    return ModeNumber(m_Settings.m_ScrollBarMode, kVertWanted, kVertHides, kVertResets);
}

const char* CGUIWnd::GetHScrollBarName() const { return m_HScrollBar != nullptr ? m_HScrollBar->GetAccessID() : ""; }

const char* CGUIWnd::GetVScrollBarName() const { return m_VScrollBar != nullptr ? m_VScrollBar->GetAccessID() : ""; }

bool CGUIWnd::IsScrollBar(const CGUIWnd* window) const
{
    // The null test matters because an absent bar is a null pointer too, and a null window would
    // otherwise match it.
    return window != nullptr && (window == m_HScrollBar || window == m_VScrollBar);
}

// --- The bars --------------------------------------------------------------------------

CGUIWndSlider* CGUIWnd::MakeScrollBar(bool vertical)
{
    CGUIWndCreateParams settings;
    settings.m_Flags = vertical ? CGUIWndSlider::kFlagAutoSizeThumb | CGUIWndSlider::kFlagVertical
                                : CGUIWndSlider::kFlagAutoSizeThumb;
    CGUICore* core = CGUICore::GetInstance();
    char name[CGUIWndCreateParams::kNameSize];
    // The running window number keeps the names of several bars apart. Without a core the number
    // is 0.
    std::snprintf(name, sizeof(name), "%s%d", vertical ? "___VERT_SCROLLBAR" : "___HORZ_SCROLLBAR",
                  core != nullptr ? core->NextWindowNumber() : 0);
    settings.SetAccessID(name);
    auto* bar = new CGUIWndSlider(settings, CGUISliderSetting{}, nullptr);
    const int32 templateIndex = vertical ? m_Settings.m_VertScrollBarTemplate : m_Settings.m_HorzScrollBarTemplate;
    bar->ApplyTemplate(templateIndex);
    bar->SetStepSize(std::max(vertical ? m_Settings.m_VertStepSize : m_Settings.m_HorzStepSize, 1));
    bar->SetPageSize(std::max(vertical ? m_Settings.m_VertPageSize : m_Settings.m_HorzPageSize, 1));
    // The bar becomes an ordinary entry in m_Children, which is why code that measures the
    // children has to skip it with IsScrollBar.
    AddChild(bar, nullptr, false);
    bar->SizeToBackground();
    return bar;
}

// Takes the member pointer by reference and clears it before the removal, so code run by
// RemoveChild no longer finds the bar through that member. The bar is taken out of the child list
// before it is deleted.
void CGUIWnd::DeleteScrollBar(CGUIWndSlider*& bar)
{
    if (bar == nullptr)
        return;
    CGUIWndSlider* gone = bar;
    bar = nullptr;
    RemoveChild(gone, false);
    delete gone;
}

// Brings both bars in line with the mode bits and the size of the content. LayoutTree calls it
// last, since the content rectangle is only known once the children are laid out.
void CGUIWnd::UpdateScrollBars(const RECT& content)
{
    const RECT client = ToRect(GetClientRectLocal(false));
    const uint32 mode = m_Settings.m_ScrollBarMode;

    if ((mode & kHorzWanted) != 0) {
        if (m_HScrollBar == nullptr)
            m_HScrollBar = MakeScrollBar(false);
        CGUIWndSlider* bar = m_HScrollBar;
        // The distance that can be scrolled: content 500 wide in a client area of 200 leaves 300.
        // Zero or less means everything fits, and the offset returns to 0.
        const int32 excess = Width(content) - Width(client);
        ShowBarWhenNeeded(bar, excess > 0, (mode & kHorzHides) != 0);
        if (excess <= 0) {
            m_ScrollPos.x = 0;
            m_ScrollTarget.x = 0;
            CGUIWndState::SetGUIChanged(true);
        }
        const RECT own = static_cast<CGUIWnd*>(bar)->GetRect(true);
        // The bar lies just below the client area, not inside it, and keeps only its own height.
        // Its width follows the client area.
        bar->SetRect(client.left, client.bottom, client.right, client.bottom + Height(own));
        bar->SetStepCount(std::max(excess, 1));
        // With content 50 narrower than the client area, -50 is passed here. The next line turns
        // anything below 1 into 0, so the target never goes negative.
        bar->SetValue(std::min(m_ScrollTarget.x, excess), true);
        m_ScrollTarget.x = bar->GetValue() < 1 ? 0 : bar->GetValue();
        // The page is one visible width. This overwrites the stored setting, so a bar created
        // later starts from the last measured page.
        m_Settings.m_HorzPageSize = Width(client);
        bar->SetPageSize(std::max(Width(client), 1));
    } else if (m_HScrollBar != nullptr) {
        DeleteScrollBar(m_HScrollBar);
        m_ScrollPos.x = 0;
        m_ScrollTarget.x = 0;
        CGUIWndState::SetGUIChanged(true);
    }

    if ((mode & kVertWanted) != 0) {
        if (m_VScrollBar == nullptr)
            m_VScrollBar = MakeScrollBar(true);
        CGUIWndSlider* bar = m_VScrollBar;
        const int32 excess = Height(content) - Height(client);
        ShowBarWhenNeeded(bar, excess > 0, (mode & kVertHides) != 0);
        if (excess <= 0) {
            m_ScrollPos.y = 0;
            m_ScrollTarget.y = 0;
            CGUIWndState::SetGUIChanged(true);
        }
        const RECT own = static_cast<CGUIWnd*>(bar)->GetRect(true);
        bar->SetRect(client.right, client.top, client.right + Width(own), client.bottom);
        // A view at the end stays at the end while the content grows.
        if (bar->GetValue() == bar->GetStepCount() - 1 && HasFlag(CGUIWndCreateParams::kFlagAutoDown))
            m_ScrollTarget.y = std::max(excess, 0);
        bar->SetStepCount(std::max(excess + 1, 1));
        bar->SetValue(std::min(m_ScrollTarget.y, excess), true);
        m_ScrollTarget.y = bar->GetValue() < 1 ? 0 : bar->GetValue();
        m_Settings.m_VertPageSize = Height(client);
        bar->SetPageSize(std::max(Height(client), 1));
    } else if (m_VScrollBar != nullptr) {
        DeleteScrollBar(m_VScrollBar);
        m_ScrollPos.y = 0;
        m_ScrollTarget.y = 0;
        CGUIWndState::SetGUIChanged(true);
    }
}

// The horizontal bar is asked first, and an event it handles is not offered to the vertical one.
// Hidden bars get no events. A true result means that a bar took the event and the offset now
// follows its value.
bool CGUIWnd::OfferEventToScrollBars(const CGUIEvent& event)
{
    const bool move = event.GetType() == CGUIEvent::kTypeMouseMove;
    if (m_HScrollBar != nullptr && m_HScrollBar->IsVisible(false) &&
        WithoutScrollOffset([&] { return m_HScrollBar->HandleEvent(event); })) {
        // Dragging the thumb follows at once.
        SetScrollX(m_HScrollBar->GetValue(), !(move && static_cast<CGUIWnd*>(m_HScrollBar)->m_LeftPressed));
        return true;
    }
    if (m_VScrollBar != nullptr && m_VScrollBar->IsVisible(false) &&
        WithoutScrollOffset([&] { return m_VScrollBar->HandleEvent(event); })) {
        SetScrollY(m_VScrollBar->GetValue(), !(move && static_cast<CGUIWnd*>(m_VScrollBar)->m_LeftPressed));
        return true;
    }
    return false;
}

// --- The layout pass -------------------------------------------------------------------

void CGUIWnd::LayoutTree()
{
    // The window takes its own size first, because children with layout modes measure themselves
    // against this window's client area.
    ApplyLayoutModes();
    OnUpdate();
    // The walk uses a copy, so children added to or removed from m_Children during their layout do
    // not upset the iteration.
    const std::list<CGUIWnd*> children = m_Children;
    for (CGUIWnd* child : children) {
        if (child->IsVisible(false))
            child->LayoutTree();
    }
    OnRender();
    // Applied again because the hooks and the children's layout may have changed the extent or the
    // reference size since the first call.
    ApplyLayoutModes();
    // The first visible child replaces this rectangle, so the origin is not part of the union: a
    // single child from 50 to 150 gives a width of 100. The bars are left out, since they lie
    // outside the client area and would count as content. With no visible child it stays empty and
    // both offsets return to 0.
    RECT content{0, 0, 0, 0};
    bool any = false;
    for (CGUIWnd* child : m_Children) {
        if (!child->IsVisible(false) || IsScrollBar(child))
            continue;
        const RECT r = child->GetRect(false);
        content = any ? RECT{std::min(content.left, r.left), std::min(content.top, r.top),
                             std::max(content.right, r.right), std::max(content.bottom, r.bottom)}
                      : r;
        any = true;
    }
    if (m_Settings.m_ScrollBarMode != 0)
        UpdateScrollBars(content);
}

void CGUIWnd::ApplyLayoutModes()
{
    const int32 modeH = m_Settings.m_LayoutModeH;
    const int32 modeV = m_Settings.m_LayoutModeV;
    if (modeH == 0 && modeV == 0)
        return;
    // The reference is the parent's client area, or the whole GUI for a window without a parent.
    // With neither, it stays 0.
    int32 referenceWidth = 0;
    int32 referenceHeight = 0;
    if (m_Parent != nullptr) {
        const RECT client = ToRect(m_Parent->GetClientRectLocal(true));
        referenceWidth = Width(client);
        referenceHeight = Height(client);
    } else if (CGUIScreen::HasInstance()) {
        referenceWidth = CGUIScreen::GetInstance()->GetGUIWidth();
        referenceHeight = CGUIScreen::GetInstance()->GetGUIHeight();
    }
    const int32* e = m_Settings.m_Extent;
    int32 r[4] = {e[0], e[1], e[2], e[3]};
    // Mode 1 fills the reference, 2 moves to its low edge, 3 centres and 4 moves to its far edge;
    // other values leave the axis alone. An extent from 10 to 60 in a reference of 200 becomes 0
    // to 200, 0 to 50, 75 to 125 or 150 to 200.
    const auto apply = [](int32 mode, int32 reference, int32& low, int32& high) {
        const int32 size = high - low;
        switch (mode) {
        case 1: low = 0; high = reference; break;
        case 2: low = 0; high = size; break;
        case 3: low = reference / 2 - size / 2; high = low + size; break;
        case 4: high = reference; low = reference - size; break;
        default: break;
        }
    };
    apply(modeH, referenceWidth, r[0], r[2]);
    apply(modeV, referenceHeight, r[1], r[3]);
    // LayoutTree comes here twice per pass, so SetRect is skipped when the extent already fits.
    if (r[0] != e[0] || r[1] != e[1] || r[2] != e[2] || r[3] != e[3])
        SetRect(r[0], r[1], r[2], r[3]);
}

void CGUIWnd::FitToChildren(int32 mode, int32 anchor, int32 maxWidth, int32 maxHeight, int32 minWidth,
                            int32 minHeight, bool rectMode)
{
    // Mode 0 fits the width only, 1 and 2 the height only, and any other value both. Mode 2 keeps
    // the bottom edge and moves the top one; the others that fit the height keep the top.
    const bool horizontal = mode != 1 && mode != 2;
    const bool vertical = mode != 0;
    // Unlike the union in LayoutTree, these bounds start at the origin. A child from 20 to 120
    // needs a width of 120, and one from -10 to 90 needs 100.
    int32 left = 0;
    int32 right = 0;
    int32 top = 0;
    int32 bottom = 0;
    for (CGUIWnd* child : m_Children) {
        if (!child->IsVisible(false) || IsScrollBar(child))
            continue;
        const RECT r = child->GetRect(rectMode);
        left = std::min(left, static_cast<int32>(r.left));
        right = std::max(right, static_cast<int32>(r.right));
        top = std::min(top, static_cast<int32>(r.top));
        bottom = std::max(bottom, static_cast<int32>(r.bottom));
    }
    // A minimum of -1 and a maximum of 0 or less mean no limit. The maximum is applied last, so it
    // wins when the two conflict.
    int32 width = right + std::abs(left);
    if (minWidth != -1 && minWidth >= width)
        width = minWidth;
    int32 height = bottom + std::abs(top);
    if (minHeight != -1 && minHeight >= height)
        height = minHeight;
    if (maxWidth > 0 && maxWidth < width)
        width = maxWidth;
    if (maxHeight > 0 && maxHeight < height)
        height = maxHeight;

    const int32* e = m_Settings.m_Extent;
    int32 r[4] = {e[0], e[1], e[2], e[3]};
    const RECT own = GetRect(rectMode);
    const RECT client = ToRect(GetClientRectLocal(rectMode));
    if (horizontal) {
        // The frame around the client area is added to the fitted size: a window 220 wide with a
        // client area of 200 and content of 120 becomes 140. An empty fit drops the frame too and
        // collapses to 0.
        const int32 border = width == 0 ? 0 : Width(own) - Width(client);
        // Anchor 0 keeps the left edge and 1 the right edge. Any other anchor leaves the width as
        // it was.
        if (anchor == 0)
            r[2] = r[0] + border + width;
        else if (anchor == 1)
            r[0] = r[2] - border - width;
    }
    if (vertical) {
        const int32 border = height == 0 ? 0 : Height(own) - Height(client);
        if (mode == 2)
            r[1] = r[3] - border - height;
        else
            r[3] = r[1] + border + height;
    }
    SetRect(r[0], r[1], r[2], r[3]);
}

void CGUIWnd::ScrollIntoView()
{
    // The nearest ancestor with a bar is laid out first, because SetScrollAxis limits the offset
    // by the bar's step count, which may be out of date.
    for (CGUIWnd* w = m_Parent; w != nullptr; w = w->m_Parent) {
        if (w->m_HScrollBar != nullptr || w->m_VScrollBar != nullptr) {
            w->LayoutTree();
            break;
        }
    }
    const RECT own = GetRect(false);
    POINT pos{own.left, own.top};
    // Climbs while turning the position into each ancestor's coordinates. A window at top 40, in a
    // panel at top 300 whose client area starts at 5, is at 345 in the panel's parent. The bars
    // are tested afresh, as the layout pass above may have deleted one.
    for (CGUIWnd* w = m_Parent; w != nullptr; w = w->m_Parent) {
        const SGUIRectF client = w->GetClientRectLocal(false);
        pos.x += static_cast<int32>(client.m_Left);
        pos.y += static_cast<int32>(client.m_Top);
        bool scrolled = false;
        if (w->m_VScrollBar != nullptr) {
            // The window's top left corner becomes the offset, so it moves to the start of the
            // view as far as the limit allows, even if it was already visible.
            w->SetScrollY(pos.y, true);
            scrolled = true;
        }
        if (w->m_HScrollBar != nullptr) {
            w->SetScrollX(pos.x, true);
            scrolled = true;
        }
        // Only the nearest scrolling ancestor moves; scrolling windows further out keep their
        // offsets.
        if (scrolled)
            break;
        const RECT r = w->GetRect(false);
        pos.x += r.left;
        pos.y += r.top;
    }
}
