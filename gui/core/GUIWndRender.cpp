// A window's drawing: the pass over its tree, its background layouts with
// their cross-fade, the marked overlay, the rotation and drawing through a
// render target of its own.

#include "gui/core/GUIWnd.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/core/GUIWarnings.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/BackgroundLayoutManager.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/managers/BlinkManager.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/widgets/ToolTipManager.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace
{
// One divided by two pi, which turns radians into parts of a full turn.
constexpr float kInverseTwoPi = 0.15915494f;
// A background entry of this flag keeps its own size.
constexpr int32 kFixedSizeBackground = 0x8;

// Rectangles that do not meet give an inverted result, which IsEmpty recognises: 0 to 10 with 20
// to 30 gives left 20 and right 10.
RECT Intersect(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// An empty side is ignored, or a child that was not drawn would stretch the result to its zero
// corner.
RECT Union(const RECT& a, const RECT& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

CGUIScreen* Screen() { return CGUIScreen::HasInstance() ? CGUIScreen::GetInstance() : nullptr; }

// Converts both corners; without a screen the coordinates go through unchanged.
RECT ToPixels(const RECT& rect)
{
    RECT pixels = rect;
    if (const CGUIScreen* screen = Screen()) {
        screen->GUIToScreen(pixels.left, pixels.top);
        screen->GUIToScreen(pixels.right, pixels.bottom);
    }
    return pixels;
}

// A fraction as a colour byte, clamped first.
uint32 ToByte(float fraction) { return static_cast<uint32>(std::clamp(fraction, 0.0f, 1.0f) * 255.0f); }

CBackgroundLayoutManager* LayoutManager()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetBackgroundLayoutManager() : nullptr;
}

// Gives the layout back to its manager while that exists; the GUI core
// deletes its windows before the manager.
void GiveBack(CBackgroundLayout* layout)
{
    if (layout != nullptr && CBackgroundLayoutManager::IsAlive(layout->GetManager()))
        layout->GetManager()->ReleaseLayout(layout);
}

// Whether the name ends in "bg2" whatever the case, the Latin-1 capitals included.
bool IsLayoutFile(const char* name)
{
    const size_t length = std::strlen(name);
    if (length < 3)
        return false;
    // In Latin-1 a capital lies 32 below its small letter. 0xD7 is the multiplication sign inside
    // that range and has no small form.
    const auto lower = [](unsigned char c) {
        if (c >= 'A' && c <= 'Z')
            return static_cast<unsigned char>(c + 32);
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
            return static_cast<unsigned char>(c + 32);
        return c;
    };
    const char* end = name + length - 3;
    return lower(static_cast<unsigned char>(end[0])) == 'b' && lower(static_cast<unsigned char>(end[1])) == 'g' &&
           end[2] == '2';
}

void DrawFill(GUIRenderer* renderer, const RECT& rect, uint32 colour)
{
    renderer->DrawRect(rect, 0, colour, SGUIRectF{0.0f, 0.0f, 1.0f, 1.0f}, 0, 256);
}
} // namespace

// --- The pass --------------------------------------------------------------------------

void CGUIWnd::Render(const RECT& clip)
{
    // The clip is in GUI units and becomes pixels just for the drawing calls. The order decides
    // what covers what: background, content, children, then the scroll bars.
    if (m_Visible == 0)
        return;
    RECT r = Intersect(GetScreenRect(false), clip);
    if (IsEmpty(r))
        return;
    if (m_BlinkResetPending) {
        CBlinkManager::GetInstance()->ResetWindowBlink(this);
        m_BlinkResetPending = false;
    }
    bool ownTarget = false;
    // This may replace r with a rectangle inside the window's own target, so the pixel rectangle
    // below must be computed after it.
    if (HasOwnRenderTarget() && !BeginOwnTarget(r, ownTarget))
        return;
    const RECT p = ToPixels(r);
    GUIRenderer* renderer = GetGUIRenderer();
    // A window whose background could not be had shows as a grey box with a black border one pixel
    // wide.
    if (m_BackgroundMissing && renderer != nullptr) {
        const RECT box = GetPixelRect();
        DrawFill(renderer, box, 0xFF000000u);
        DrawFill(renderer, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, 0xFFC0C0C0u);
    }
    DrawBackgrounds(p);
    AnimateScroll();
    DrawContent(p);
    const RECT c = Intersect(GetClientRect(), r);
    // HandleEvent tests the pointer against this rectangle. It starts as the window's own and
    // grows by the unclipped children, which could otherwise not be reached outside their parent.
    m_DrawnRect = GetScreenRect(false);
    const std::list<CGUIWnd*> children = m_Children;
    for (CGUIWnd* child : children) {
        if (!child->IsVisible(false) || IsScrollBar(child))
            continue;
        if (child->IsUnclipped()) {
            // An unclipped child may draw on the whole GUI area. Without a screen that area is
            // empty and the child draws nothing.
            const CGUIScreen* screen = Screen();
            const RECT whole{0, 0, screen != nullptr ? screen->GetGUIWidth() : 0,
                             screen != nullptr ? screen->GetGUIHeight() : 0};
            child->Render(whole);
            m_DrawnRect = Union(m_DrawnRect, child->m_DrawnRect);
        } else if (child->m_RenderExtras != nullptr && child->m_RenderExtras->m_Rotation != nullptr) {
            // A rotated child can cover pixels outside its upright rectangle, so the renderer
            // itself has to clip it to the client area.
            if (renderer != nullptr)
                renderer->PushClipRect(ToPixels(c));
            child->Render(c);
            if (renderer != nullptr)
                renderer->PopClipRect();
        } else {
            child->Render(Intersect(child->GetScreenRect(false), c));
        }
    }
    // The bars stay where they are while the content scrolls.
    if (m_Settings.m_ScrollBarMode != 0) {
        // The bars are clipped to the window and not to its client area, which is for the content.
        for (CGUIWnd* bar : {static_cast<CGUIWnd*>(m_HScrollBar), static_cast<CGUIWnd*>(m_VScrollBar)}) {
            if (bar != nullptr && bar->IsVisible(false))
                WithoutScrollOffset([&] {
                    bar->Render(r);
                    return 0;
                });
        }
    }
    // A window that drew into an ancestor's target began none of its own and must not end one.
    if (ownTarget)
        EndOwnTarget();
    // A text that changed while a tool tip is showing is put up again. ShowToolTip ignores windows
    // that are not under the mouse, so other windows may run into this without effect.
    if (g_ToolTipManager != nullptr && g_ToolTipManager->IsToolTipVisible() &&
        m_Settings.m_ToolTip.m_TextGUID != m_LastToolTip.m_TextGUID)
        ShowToolTip(true);
    m_LastToolTip = m_Settings.m_ToolTip;
}

void CGUIWnd::DrawBackgrounds(const RECT& pixelClip)
{
    // Has to come first, as the scale, colour, alpha and colour operation below are taken from the
    // cached values.
    RefreshCachedValues();
    if (m_RenderExtras != nullptr && m_RenderExtras->m_Rotation != nullptr) {
        // The centre is renewed at each draw, so the rotation follows a window that moves.
        const POINT centre = PixelCenter();
        m_RenderExtras->m_Rotation->m_CenterX = centre.x;
        m_RenderExtras->m_Rotation->m_CenterY = centre.y;
    }
    const SGUIRectF cached = GetRectRaw(false);
    SGUIPointF origin{0.0f, 0.0f};
    if (m_Parent != nullptr)
        origin = m_Parent->GetScreenOffsetF();
    const int32* e = m_Settings.m_Extent;
    // The position comes from the cached fractional rectangle, the size from the extent. A cached
    // left of 10.5 under a parent at 100 with an extent 200 wide spans 110.5 to 310.5.
    const SGUIRectF target{cached.m_Left + origin.m_X, cached.m_Top + origin.m_Y,
                           cached.m_Left + origin.m_X + static_cast<float>(e[2] - e[0]),
                           cached.m_Top + origin.m_Y + static_cast<float>(e[3] - e[1])};
    const SGUIRectF clip{static_cast<float>(pixelClip.left), static_cast<float>(pixelClip.top),
                         static_cast<float>(pixelClip.right), static_cast<float>(pixelClip.bottom)};
    const SGUIPointF scale = GetCachedScale();
    const uint32 colour = GetCachedColor() & 0x00FFFFFFu;
    const float alpha = GetCachedAlpha();
    const int32 op = GetCachedColorOp();
    if (m_BackgroundLayout != nullptr && m_BackgroundValid) {
        // The two layers share the cross-fade: this one takes the fade, the one drawn over it the
        // rest. With alpha 1 and a fade of 0.25 the top bytes are 63 and 191.
        m_BackgroundLayout->SetTint(colour | (ToByte(alpha * m_BackgroundFade) << 24));
        m_BackgroundLayout->SetColorOp(op);
        m_BackgroundLayout->Draw(target, clip, scale, 0, 256, m_RenderExtras);
    }
    if (m_FadeLayout != nullptr && m_FadeValid) {
        m_FadeLayout->SetTint(colour | (ToByte(1.0f - m_BackgroundFade) << 24));
        m_FadeLayout->SetColorOp(op);
        m_FadeLayout->Draw(target, clip, scale, 0, 256, m_RenderExtras);
    }
}

// --- Own render target -------------------------------------------------------------------

bool CGUIWnd::BeginOwnTarget(RECT& rect, bool& begun)
{
    // The return value says whether to draw at all, begun whether EndOwnTarget must follow. Begun
    // stays false for a window inside another's target.
    begun = false;
    // A window inside an own-target window draws into its ancestor's target.
    if (CGUIWndState::IsDetachedDrawing())
        return true;
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return false;
    const int32* e = m_Settings.m_Extent;
    // The target is made at the first draw and kept for later frames; -1 means there is none yet.
    if (m_RenderTarget == -1) {
        const uint32 handle = renderer->CreateRenderTarget(e[2] - e[0], e[3] - e[1]);
        // No target: nothing is drawn this frame, never into a handle we lack.
        if (handle == 0 || handle == 0xFFFFFFFFu)
            return false;
        m_RenderTarget = static_cast<int32>(handle);
    }
    CGUIScreen* screen = Screen();
    // The screen is shared by all windows, so its scale mode is kept here and put back by
    // EndOwnTarget.
    m_SavedScaleMode = screen != nullptr ? screen->GetScaleMode() : 0;
    if (screen != nullptr)
        screen->SetScaleMode(0);
    renderer->SelectRenderTarget(static_cast<uint32>(m_RenderTarget));
    CGUIWndState::SetDetachedDrawing(true);
    // Taken off its parent and moved to the origin, the window and its subtree compute their
    // rectangles relative to the target. An extent of 100, 50, 300, 150 becomes 0, 0, 200, 100.
    // Until EndOwnTarget runs, the window has no parent.
    m_SavedParent = m_Parent;
    m_SavedOrigin = POINT{e[0], e[1]};
    m_Parent = nullptr;
    SetRect(0, 0, e[2] - e[0], e[3] - e[1]);
    const SGUIRectF cached = GetRectRaw(false);
    // The caller's clip is replaced by the whole window, so the target is filled completely even
    // when part of the window is clipped on the screen.
    rect = RECT{static_cast<int32>(cached.m_Left), static_cast<int32>(cached.m_Top),
                static_cast<int32>(cached.m_Right), static_cast<int32>(cached.m_Bottom)};
    begun = true;
    return true;
}

void CGUIWnd::EndOwnTarget()
{
    // Parent, scale mode and extent have to be back before GetPixelRect below, which finds the
    // place on the screen where the target is drawn.
    m_Parent = m_SavedParent;
    m_SavedParent = nullptr;
    if (CGUIScreen* screen = Screen())
        screen->SetScaleMode(m_SavedScaleMode);
    const int32* e = m_Settings.m_Extent;
    // The origin is the saved one but the size is the present one, so a resize made while drawing
    // is kept.
    SetRect(m_SavedOrigin.x, m_SavedOrigin.y, m_SavedOrigin.x + e[2] - e[0], m_SavedOrigin.y + e[3] - e[1]);
    CGUIWndState::SetDetachedDrawing(false);
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return;
    // Drawing must leave the window's target before that target is itself drawn as a picture.
    renderer->SelectRenderTarget(0xFFFFFFFFu);
    const uint32 colour = GetCachedColor();
    // Packed as alpha, red, green and blue from the top byte down: an alpha of 0.5 gives 127, or
    // 0x7F.
    const uint32 argb = (ToByte(GetCachedAlpha()) << 24) | (ToByte(static_cast<float>((colour >> 16) & 0xFFu) / 255.0f) << 16) |
                        (ToByte(static_cast<float>((colour >> 8) & 0xFFu) / 255.0f) << 8) |
                        ToByte(static_cast<float>(colour & 0xFFu) / 255.0f);
    renderer->DrawRenderTargetRect(GetPixelRect(), static_cast<uint32>(m_RenderTarget), 0, argb,
                                   SGUIRectF{0.0f, 0.0f, 1.0f, 1.0f}, true);
    // The subtree was measured at the origin.
    const RECT screenRect = GetScreenRect(false);
    MoveDrawnRects(screenRect.left, screenRect.top);
}

// Shifts the drawn rectangles of the whole subtree, as HandleEvent compares them with screen
// positions. For a window at 100, 50 a child measured at 10, 10 ends at 110, 60.
void CGUIWnd::MoveDrawnRects(int32 dx, int32 dy)
{
    m_DrawnRect.left += dx;
    m_DrawnRect.right += dx;
    m_DrawnRect.top += dy;
    m_DrawnRect.bottom += dy;
    for (CGUIWnd* child : m_Children)
        child->MoveDrawnRects(dx, dy);
}

// --- Backgrounds ---------------------------------------------------------------------------

void CGUIWnd::SetBackgroundLayout(CBackgroundLayout* layout)
{
    // The old layout is not given back here, so the caller must have released it. The layout
    // counts as valid just until SetBackgroundIndex has tried to select an entry.
    m_BackgroundLayout = layout;
    m_BackgroundValid = layout != nullptr;
}

// An empty name succeeds and keeps the present background; ReleaseBackground is the way to remove
// it. When the layout cannot be created or loaded, the stored name is emptied, so the settings do
// not name a background the window lacks.
bool CGUIWnd::SetBackground(const char* name)
{
    m_BackgroundMissing = false;
    if (name == nullptr || name[0] == '\0')
        return true;
    if (m_BackgroundLayout == nullptr) {
        CBackgroundLayoutManager* manager = LayoutManager();
        if (manager == nullptr) {
            m_BackgroundMissing = true;
            m_Settings.m_Background[0] = '\0';
            return false;
        }
        SetBackgroundLayout(manager->CreateLayout());
    }
    // Only names of layout files are loaded. Any other name marks the background as missing, yet
    // it is stored and the call succeeds.
    if (IsLayoutFile(name)) {
        if (!m_BackgroundLayout->Load(name)) {
            GiveBack(m_BackgroundLayout);
            m_BackgroundLayout = nullptr;
            m_BackgroundMissing = true;
            m_BackgroundValid = false;
            m_Settings.m_Background[0] = '\0';
            return false;
        }
    } else {
        m_BackgroundMissing = true;
    }
    // Without a valid background the layout has no colour to give.
    if (SetBackgroundIndex(0))
        m_Settings.m_Color = m_BackgroundLayout->GetColor();
    // ReadDefinition and ApplyTemplate pass the stored name's own buffer, so it must not be
    // emptied earlier on this path. A valid first entry has by now put its colour into the
    // settings, so a caller that wants another colour has to set it afterwards.
    m_Settings.SetBackground(name);
    return true;
}

// Fills the second layer the way SetBackground fills the first, but leaves the settings alone:
// neither the stored name nor the colour changes.
bool CGUIWnd::SetFadeBackground(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return true;
    if (m_FadeLayout == nullptr) {
        CBackgroundLayoutManager* manager = LayoutManager();
        if (manager == nullptr)
            return false;
        m_FadeLayout = manager->CreateLayout();
    }
    if (IsLayoutFile(name)) {
        if (!m_FadeLayout->Load(name)) {
            GiveBack(m_FadeLayout);
            m_FadeLayout = nullptr;
            m_FadeValid = false;
            m_BackgroundMissing = true;
            return false;
        }
    } else {
        m_BackgroundMissing = true;
    }
    // Kept so that ApplySequenceBackgrounds can tell a new name from the one already loaded.
    m_FadeName = name;
    SetFadeBackgroundIndex(0);
    return true;
}

// A failed selection keeps the layout but marks it invalid, which stops DrawBackgrounds from
// drawing it.
bool CGUIWnd::SetBackgroundIndex(int32 index)
{
    m_BackgroundValid = m_BackgroundLayout != nullptr && m_BackgroundLayout->SelectBackground(index);
    if (!m_BackgroundValid) {
        WriteGUIWarning("Background not valid: %s (%s) Index %d\n", m_Settings.m_PathID, m_Settings.m_AccessID, index);
        return false;
    }
    const CBackgroundDefinition& entry = m_BackgroundLayout->GetCurrentBackground();
    if ((entry.m_Flags & kFixedSizeBackground) != 0) {
        // The window takes the entry's size and keeps its top-left corner: with a left edge of 20,
        // an entry 64 wide puts the right edge at 84.
        const int32* e = m_Settings.m_Extent;
        SetRect(e[0], e[1], e[0] + entry.m_LayoutSize[0], e[1] + entry.m_LayoutSize[1]);
    }
    return true;
}

// Unlike the main background, a fading one never resizes the window.
bool CGUIWnd::SetFadeBackgroundIndex(int32 index)
{
    m_FadeValid = m_FadeLayout != nullptr && m_FadeLayout->SelectBackground(index);
    if (!m_FadeValid)
        WriteGUIWarning("Background not valid: %s (%s) Index %d\n", m_Settings.m_PathID, m_Settings.m_AccessID, index);
    return m_FadeValid;
}

bool CGUIWnd::SetBackgroundByName(const char* name)
{
    return m_BackgroundLayout != nullptr && m_BackgroundLayout->FindBackground(name);
}

bool CGUIWnd::SetFadeBackgroundByName(const char* name)
{
    return m_FadeLayout != nullptr && m_FadeLayout->FindBackground(name);
}

// No layout and an invalid selection both answer -1.
int32 CGUIWnd::GetBackgroundIndex() const
{
    return m_BackgroundLayout != nullptr && m_BackgroundValid ? m_BackgroundLayout->GetCurrent() : -1;
}

// Also empties the stored name, so a caller that still needs it must copy it first. A window
// without a layout may call this as well.
void CGUIWnd::ReleaseBackground()
{
    GiveBack(m_BackgroundLayout);
    m_BackgroundLayout = nullptr;
    m_BackgroundValid = false;
    m_Settings.m_Background[0] = '\0';
}

void CGUIWnd::ReleaseFadeBackground()
{
    GiveBack(m_FadeLayout);
    m_FadeLayout = nullptr;
    m_FadeValid = false;
}

void CGUIWnd::SizeToBackground()
{
    if (m_BackgroundLayout == nullptr)
        return;
    const CGUIScreen* screen = Screen();
    const SGUISize available{screen != nullptr ? screen->GetScreenWidth() : 0,
                             screen != nullptr ? screen->GetScreenHeight() : 0};
    const SGUISize size = m_BackgroundLayout->GetPreferredSize(available);
    const int32* e = m_Settings.m_Extent;
    SetRect(e[0], e[1], e[0] + size.m_Width, e[1] + size.m_Height);
}

// Just the size of the rectangle counts, not its place. The background's margins are added, so the
// client area gets the size asked for: 100 by 40 with margins 5, 3, 5, 3 gives a window of 110 by
// 46.
void CGUIWnd::SetContentSize(const RECT& rect, bool anchorBottomRight)
{
    int32 width = rect.right - rect.left;
    int32 height = rect.bottom - rect.top;
    if (m_BackgroundLayout != nullptr && m_BackgroundValid) {
        const CBackgroundDefinition& background = m_BackgroundLayout->GetCurrentBackground();
        width += background.m_ClientAreaOffsets[0] + background.m_ClientAreaOffsets[2];
        height += background.m_ClientAreaOffsets[1] + background.m_ClientAreaOffsets[3];
    }
    const int32* e = m_Settings.m_Extent;
    // Anchored, the right and bottom edges stay: with a right edge of 300, a width of 110 puts the
    // left edge at 190.
    if (anchorBottomRight)
        SetRect(e[2] - width, e[3] - height, e[2], e[3]);
    else
        SetRect(e[0], e[1], e[0] + width, e[1] + height);
}

// The first sequence that names a background decides, and those after it are not asked. A sequence
// blending from one file to another with a fade of 0.25 loads both layers and leaves 0.25 for
// DrawBackgrounds to share between them.
void CGUIWnd::ApplySequenceBackgrounds()
{
    if (m_Sequences.empty() || CGUIWndState::IsDetachedDrawing())
        return;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr)
        return;
    const CGUISequenceManager& sequences = core->GetSequenceManager();
    // Full strength unless a sequence below supplies a fade.
    m_BackgroundFade = 1.0f;
    const std::vector<int32> ids = m_Sequences;
    for (const int32 id : ids) {
        std::string from;
        std::string to;
        float fade = 1.0f;
        int32 noFade = 1;
        sequences.GetBackgroundBlend(GetAccessID(), id, from, to, fade, noFade);
        int32 fromNumber = 0;
        int32 toNumber = 0;
        sequences.GetBackgroundLayer(GetAccessID(), id, fromNumber, toNumber);
        if (to.empty() || noFade != 0) {
            ReleaseFadeBackground();
        } else if (to != m_FadeName.GetString()) {
            SetFadeBackground(to.c_str());
            SetFadeBackgroundIndex(toNumber);
        }
        // The flag records that the background came from a sequence. Without it, a sequence naming
        // none would also remove the window's own background.
        if (from.empty() && m_SequenceBackground) {
            ReleaseBackground();
            m_SequenceBackground = false;
        } else if (!from.empty()) {
            // The file is loaded again only when its name changed, but the entry is selected each
            // time, as it can change within the same file.
            if (from != m_Settings.m_Background)
                SetBackground(from.c_str());
            SetBackgroundIndex(fromNumber);
            m_SequenceBackground = true;
        }
        if (from.empty() && to.empty())
            continue;
        if (noFade == 0)
            m_BackgroundFade = fade;
        break;
    }
}

// --- Render state -------------------------------------------------------------------------

void CGUIWnd::SetColor(uint32 colour)
{
    // DrawBackgrounds takes the colour from the cached values and not from this field. The stamp
    // is therefore set one frame back, so that it no longer equals the current frame; alpha and
    // technique below do the same. Without a core there is no lock to take and the guard gets
    // null.
    m_Settings.m_Color = colour;
    CScopedLock guard(CGUICore::GetInstance() != nullptr ? &CGUICore::GetInstance()->GetEffectLock() : nullptr);
    m_FrameStamp = CGUIWndState::GetFrameNumber() - 1;
}

void CGUIWnd::SetAlpha(float alpha)
{
    m_Settings.m_Alpha = alpha;
    CScopedLock guard(CGUICore::GetInstance() != nullptr ? &CGUICore::GetInstance()->GetEffectLock() : nullptr);
    m_FrameStamp = CGUIWndState::GetFrameNumber() - 1;
}

void CGUIWnd::SetBackgroundTechnique(int32 technique)
{
    m_Settings.m_BackgroundTechnique = technique;
    CScopedLock guard(CGUICore::GetInstance() != nullptr ? &CGUICore::GetInstance()->GetEffectLock() : nullptr);
    m_FrameStamp = CGUIWndState::GetFrameNumber() - 1;
}

// Made on first use, so a window without an overlay or a rotation holds a null pointer.
// DropExtrasWhenEmpty is the counterpart, and a reference from here is dead once it has deleted
// the extras.
SGUIRenderExtras& CGUIWnd::Extras()
{
    if (m_RenderExtras == nullptr)
        m_RenderExtras = new SGUIRenderExtras;
    return *m_RenderExtras;
}

void CGUIWnd::DropExtrasWhenEmpty()
{
    if (m_RenderExtras != nullptr && m_RenderExtras->m_Marked == nullptr && m_RenderExtras->m_Rotation == nullptr) {
        delete m_RenderExtras;
        m_RenderExtras = nullptr;
    }
}

// Whole-number halves: edges at 10 and 21 give 15.
POINT CGUIWnd::PixelCenter()
{
    const RECT pixels = GetPixelRect();
    return POINT{(pixels.left + pixels.right) / 2, (pixels.top + pixels.bottom) / 2};
}

// Switching off removes the overlay and keeps a rotation that shares the extras. Switching on
// again puts a new overlay in place of the old one, so its time starts anew.
void CGUIWnd::SetMarked(bool on, int32 value)
{
    if (!on) {
        if (m_RenderExtras != nullptr) {
            delete m_RenderExtras->m_Marked;
            m_RenderExtras->m_Marked = nullptr;
            DropExtrasWhenEmpty();
        }
        return;
    }
    auto* marked = new SGUIMarkedOverlay;
    marked->m_Value = value;
    marked->m_StartTick = Platform::GetTickCount();
    const POINT centre = PixelCenter();
    marked->m_CenterX = centre.x;
    marked->m_CenterY = centre.y;
    SGUIRenderExtras& extras = Extras();
    delete extras.m_Marked;
    extras.m_Marked = marked;
}

namespace
{
// The extras own their rotation and the old one is deleted first, so the new one must not be the
// one already held.
void ReplaceRotation(SGUIRenderExtras& extras, SGUIRotation* rotation)
{
    delete extras.m_Rotation;
    extras.m_Rotation = rotation;
}

// A full turn is 1000000 ticks, so a quarter turn, pi / 2, gives about 250000. The step through a
// signed 64-bit number keeps negative angles defined; they wrap, and subtracting them from a tick
// then adds.
uint32 TurnTicks(float radians)
{
    return static_cast<uint32>(static_cast<int64>(radians * 1000000.0f * kInverseTwoPi));
}
} // namespace

// With function, offset and duration all zero there is nothing to set up, and a rotation already
// there stays. Without an offset the settings describe a running rotation; an offset instead
// describes an angle through two ticks. The centre is left to DrawBackgrounds, which sets it
// before each draw.
void CGUIWnd::SetupRotation()
{
    const CGUIWndCreateParams& s = m_Settings;
    if (s.m_RotationFunction == 0 && s.m_RotationOffset == 0.0f && s.m_RotationDuration == 0)
        return;
    auto* rotation = new SGUIRotation;
    rotation->m_Function = s.m_RotationFunction;
    if (s.m_RotationOffset == 0.0f) {
        rotation->m_Period = static_cast<uint32>(s.m_RotationDuration);
        // Whole turns are dropped and the sign is kept: 450 becomes 90, 360 becomes 0 and -90
        // stays.
        rotation->m_MinAngle = static_cast<float>(s.m_MinAngle % 360);
        rotation->m_MaxAngle = static_cast<float>(s.m_MaxAngle % 360);
        rotation->m_Clockwise = s.m_RotateClockwise != 0;
        rotation->m_StartTick = 0;
    } else {
        const uint32 now = Platform::GetTickCount();
        rotation->m_Period = 1000000;
        rotation->m_OffsetTick = now;
        // The distance between the two ticks is the angle: an offset of pi puts the start about
        // 500000 ticks back, half of the period.
        rotation->m_StartTick = now - TurnTicks(s.m_RotationOffset);
        rotation->m_Clockwise = true;
    }
    ReplaceRotation(Extras(), rotation);
}

// Takes ownership of the rotation; null removes the present one. The early return keeps the call
// from creating extras just to delete them again.
void CGUIWnd::SetRotation(SGUIRotation* rotation)
{
    if (rotation == nullptr && m_RenderExtras == nullptr)
        return;
    ReplaceRotation(Extras(), rotation);
    if (rotation == nullptr)
        DropExtrasWhenEmpty();
}

// Switching on starts a new rotation from the present tick, even when one is already running, and
// its other values are those a new object has.
void CGUIWnd::StartRotation(bool on)
{
    if (!on) {
        if (m_RenderExtras != nullptr) {
            ReplaceRotation(*m_RenderExtras, nullptr);
            DropExtrasWhenEmpty();
        }
        return;
    }
    auto* rotation = new SGUIRotation;
    rotation->m_StartTick = Platform::GetTickCount();
    const POINT centre = PixelCenter();
    rotation->m_CenterX = centre.x;
    rotation->m_CenterY = centre.y;
    ReplaceRotation(Extras(), rotation);
}

// An angle of zero removes the rotation altogether, a running one included. Any other angle is
// held as the distance between two ticks, as SetupRotation does for an offset.
void CGUIWnd::SetRotationAngle(float radians)
{
    if (radians == 0.0f) {
        StartRotation(false);
        return;
    }
    auto* rotation = new SGUIRotation;
    const uint32 now = Platform::GetTickCount();
    rotation->m_Period = 1000000;
    rotation->m_OffsetTick = now;
    rotation->m_StartTick = now - TurnTicks(radians);
    const POINT centre = PixelCenter();
    rotation->m_CenterX = centre.x;
    rotation->m_CenterY = centre.y;
    ReplaceRotation(Extras(), rotation);
}
