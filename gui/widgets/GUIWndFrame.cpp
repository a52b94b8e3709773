/*
 * Runs a dialog frame: its edges, title, keys, group and the optional window behind it. A frame
 * with the modal or pop-up bit is made the child of a background window, which takes the frame's
 * place in the tree and whose visibility then stands for the frame's. SetVisible drives both,
 * creating the background when it is first needed, and then hides the rest of the frame's group.
 * m_ModalBackground is the shared state: it must be cleared before the frame is taken out of the
 * background for good.
 */
#include "gui/widgets/GUIWndFrame.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/ElementFilter.h"
#include "gui/definitions/ModalBackground.h"
#include "gui/input/KeyDef.h"
#include "gui/widgets/GUIWndModalFrame.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Frames that HideGroupSiblings hides or shows do not start it again.
bool g_HidingGroupSiblings = false;

// With a margin of 100 and a half of 50, alignment 0 gives 50 and 2 gives 100; every other value
// leaves the edge fixed.
int32 EdgeShift(int32 alignment, int32 half, int32 whole)
{
    if (alignment == 0)
        return half;
    return alignment == 2 ? whole : 0;
}
} // namespace

CGUIWndFrame::CGUIWndFrame(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    m_Title.SetOwner(this);
    SetDebugName("MenuFrame");
    RegisterWidget(parent);
}

CGUIWndFrame::CGUIWndFrame(const char* accessId) : CGUIWndFrame(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

CGUIWndFrame::CGUIWndFrame(CConfigDocTemplate& doc) : CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    m_Title.SetOwner(this);
    // The definition is read before the registration, so the element map gets the frame with its
    // settings filled in. No parent is attached here.
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

CGUIWndFrame::~CGUIWndFrame()
{
    m_Title.Release();
    // A background in a tree goes with the tree; one that only wraps this frame goes with it.
    CGUIWnd* background = m_ModalBackground;
    // Cleared first, so that IsVisible no longer asks the background while the two are being
    // separated.
    m_ModalBackground = nullptr;
    if (background != nullptr && background->GetParent() == nullptr && m_Parent == background) {
        // The frame leaves the background without being destroyed, so that deleting the background
        // cannot reach a child whose destructor is already running.
        background->RemoveChild(this, false);
        delete background;
    }
}

bool CGUIWndFrame::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    // Set again after the base's read, so that the type is the frame's own whatever the definition
    // left there.
    m_Settings.m_WidgetType = kWidgetType;
    ReadDefinitionInt(doc, m_Setting.m_LeftAlignment, "ALIGNMENT_LEFTHORIZONTAL");
    ReadDefinitionInt(doc, m_Setting.m_RightAlignment, "ALIGNMENT_RIGHTHORIZONTAL");
    ReadDefinitionInt(doc, m_Setting.m_TopAlignment, "ALIGNMENT_TOPVERTICAL");
    ReadDefinitionInt(doc, m_Setting.m_BottomAlignment, "ALIGNMENT_BOTTOMVERTICAL");
    ReadDefinitionFlag(doc, m_Settings.m_Flags, "FRAME_MODAL", CGUIWndCreateParams::kFlagFrameModal);
    ReadDefinitionFlag(doc, m_Settings.m_Flags, "FRAME_POPUP", CGUIWndCreateParams::kFlagFramePopup);
    return true;
}

void CGUIWndFrame::SetAlignments(int32 left, int32 right, int32 top, int32 bottom)
{
    m_Setting.m_LeftAlignment = left;
    m_Setting.m_RightAlignment = right;
    m_Setting.m_TopAlignment = top;
    m_Setting.m_BottomAlignment = bottom;
}

void CGUIWndFrame::RefreshText()
{
    m_Title.Invalidate(m_Title.IsAutoUpdate());
    CGUIWnd::RefreshText();
}

bool CGUIWndFrame::OnCreate()
{
    HideGroupSiblings();
    ::ApplyTextSetting(m_Title, m_Setting.m_TitleTextSetting);
    // A copy, so the argument does not point into the frame's own settings buffer while the
    // background is being set.
    const std::string name = m_Settings.m_Background;
    if (!name.empty())
        SetBackground(name.c_str());
    return CGUIWnd::OnCreate();
}

bool CGUIWndFrame::OnNotification(const int32* block)
{
    // Only the cancel code counts, and only while the frame has the focus; other blocks are
    // reported as not handled.
    if (block == nullptr || block[0] != kNotifyCancel || !HasFocus())
        return false;
    return FireEvent("OnCancel", CGUIEventContext(0, 0, this, nullptr), false);
}

SGUIRectF CGUIWndFrame::GetRectRaw(bool extent)
{
    SGUIRectF rect = CGUIWnd::GetRectRaw(extent);
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    // The extent stays as written: only where the frame stands follows the screen.
    if (screen == nullptr || extent)
        return rect;
    const int32 halfX = screen->GetHorizontalMarginHalf();
    const int32 wholeX = screen->GetHorizontalMargin();
    const int32 halfY = screen->GetVerticalMarginHalf();
    const int32 wholeY = screen->GetVerticalMargin();
    // Each edge moves by itself. With a margin of 100, a frame from 10 to 110 becomes 60 to 160
    // under 0 and 0 and keeps its width, while left 1 and right 2 give 10 to 210 and stretch it.
    rect.m_Left += static_cast<float>(EdgeShift(m_Setting.m_LeftAlignment, halfX, wholeX));
    rect.m_Right += static_cast<float>(EdgeShift(m_Setting.m_RightAlignment, halfX, wholeX));
    rect.m_Top += static_cast<float>(EdgeShift(m_Setting.m_TopAlignment, halfY, wholeY));
    rect.m_Bottom += static_cast<float>(EdgeShift(m_Setting.m_BottomAlignment, halfY, wholeY));
    return rect;
}

// --- Modal state ------------------------------------------------------------------------------

CGUIWnd* CGUIWndFrame::GetModalBackground()
{
    constexpr uint32 kBits = CGUIWndCreateParams::kFlagFrameModal | CGUIWndCreateParams::kFlagFramePopup;
    // An existing background is returned whatever the bits say now; the bits only decide whether a
    // missing one is made.
    if (m_ModalBackground != nullptr || (m_Settings.m_Flags & kBits) == 0)
        return m_ModalBackground;
    // A frame in a tree is wrapped where it stands.
    if (m_Parent != nullptr)
        SetModalState(true);
    else
        CreateModalBackground();
    return m_ModalBackground;
}

void CGUIWndFrame::CreateModalBackground()
{
    CGUIWndCreateParams settings;
    settings.m_WidgetType = CGUIWndModalBackground::kWidgetType;
    const bool modal = IsModalFrame();
    // A modal background gets one less than the largest int32 as its order, a pop-up companion the
    // order of the frame itself.
    settings.m_ZOrder = modal ? 0x7FFFFFFE : m_Settings.m_ZOrder;
    // The new window copies the frame's visibility, so wrapping a hidden frame does not bring
    // anything up.
    if (!m_Visible)
        settings.m_Flags |= CGUIWndCreateParams::kFlagHidden;
    if (modal) {
        // It fills its parent through the layout modes, so its client area,
        // where the frame is drawn and hit, is as large as its rectangle.
        settings.m_LayoutModeH = 1;
        settings.m_LayoutModeV = 1;
        m_ModalBackground = new CGUIWndModalBackground(settings);
    } else {
        const CGUIScreen* screen = CGUIScreen::GetInstance();
        settings.m_Extent[2] = screen != nullptr ? screen->GetGUIWidth() : CGUIScreen::kDesignWidth;
        settings.m_Extent[3] = screen != nullptr ? screen->GetGUIHeight() : CGUIScreen::kDesignHeight;
        m_ModalBackground = new CGUIWndModalFrame(settings, CGUIWndModalFrame::Params{}, nullptr);
    }
    // The frame must be without a parent by now; both callers see to that, since this makes the
    // background its parent.
    m_ModalBackground->AddChild(this);
}

void CGUIWndFrame::SetModal(bool on)
{
    // The flag goes first, because the kind of background is chosen from the frame's modal state
    // when it is created.
    SetFlag(CGUIWndCreateParams::kFlagFrameModal, on);
    SetModalState(on);
}

void CGUIWndFrame::SetPopup(bool on)
{
    SetFlag(CGUIWndCreateParams::kFlagFramePopup, on);
    SetModalState(on);
}

void CGUIWndFrame::SetModalState(bool on)
{
    // Wrapping turns parent-frame into parent-background-frame. If a background already exists, a
    // second call with true changes nothing, not even its kind.
    if (on && m_ModalBackground == nullptr) {
        // Remembered before the removal, since the background has to be put into this same parent
        // afterwards.
        CGUIWnd* parent = m_Parent;
        if (parent != nullptr)
            parent->RemoveChild(this, false);
        CreateModalBackground();
        if (parent != nullptr)
            parent->AddChild(m_ModalBackground);
    } else if (!on && m_ModalBackground != nullptr) {
        CGUIWnd* background = m_ModalBackground;
        m_ModalBackground = nullptr;
        background->RemoveChild(this, false);
        // Unwrapping goes the other way: the frame moves up to the background's parent, and the
        // background is taken out of that parent before it is deleted, so no child pointer to it
        // remains. Without a parent the frame ends up free.
        CGUIWnd* parent = background->GetParent();
        if (parent != nullptr) {
            parent->AddChild(this);
            parent->RemoveChild(background, false);
        }
        delete background;
    }
}

// --- Visibility -------------------------------------------------------------------------------

bool CGUIWndFrame::IsVisible(bool inTree) const
{
    if (m_ModalBackground != nullptr)
        return m_ModalBackground->IsVisible(inTree);
    return CGUIWnd::IsVisible(inTree);
}

void CGUIWndFrame::SetVisible(bool show, bool notify, bool force)
{
    CGUICore* core = CGUICore::GetInstance();
    // Off the GUI thread the call goes straight to the base, and neither the filter, the
    // background nor the group is handled here.
    if (core != nullptr && !core->IsGUIThread()) {
        CGUIWnd::SetVisible(show, notify, force);
        return;
    }
    // A filtered frame turns the request into a hide, and the rest of the method then runs as for
    // any hide.
    if (show && CElementFilter::IsEnabled() && CElementFilter::GetInstance().IsFiltered(GetAccessID()))
        show = false;
    if (CGUIWnd* background = GetModalBackground()) {
        // The suppression bit follows the frame: set when it is shown, cleared when it is hidden.
        if (core != nullptr)
            core->GetInputEngine().SetSuppressed(kSuppressModal, show);
        if (background->GetParent() != nullptr)
            background->MoveInParent(nullptr);
        background->SetVisible(show, true, force);
    }
    CGUIWnd::SetVisible(show, notify, force);
    if (show && !g_HidingGroupSiblings) {
        g_HidingGroupSiblings = true;
        HideGroupSiblings();
        g_HidingGroupSiblings = false;
    }
}

void CGUIWndFrame::HideGroupSiblings()
{
    if (m_Settings.m_Group[0] == '\0')
        return;
    CGUIElementMap::GroupList* group = GetGUIElementMap().FindGroup(m_Settings.m_Group);
    if (group == nullptr)
        return;
    // Hiding a member runs its own handlers, so the walk goes over a copy that changes to the
    // group list cannot disturb.
    const std::vector<CGUIWnd*> members(group->begin(), group->end());
    for (CGUIWnd* member : members) {
        // The frame recognises itself by its access id, compared over at most 63 characters, so
        // another member with the same id is spared too.
        if (member == nullptr || std::strncmp(member->GetAccessID(), GetAccessID(), 63) == 0)
            continue;
        member->SetVisible(false, true);
    }
}

// --- Input and drawing ------------------------------------------------------------------------

bool CGUIWndFrame::OnKey(const CKeyDef& key)
{
    if (m_Visible != 1 || !HasFocus())
        return CGUIWnd::OnKey(key);
    // The base goes first, and RETURN and ESCAPE become events only when it did not use the key.
    if (CGUIWnd::OnKey(key))
        return true;
    // A key the base declined is not offered to it again: its events would fire twice.
    const CGUIEventContext context(0, 0, this, nullptr);
    if (CKeyDef::Matches(key, CKeyDef(CZQString("RETURN"))))
        return FireEvent("OnAccept", context, true);
    if (CKeyDef::Matches(key, CKeyDef(CZQString("ESCAPE"))))
        return FireEvent("OnCancel", context, true);
    return false;
}

void CGUIWndFrame::DrawContent(const RECT& pixelClip)
{
    if (m_BackgroundLayout == nullptr)
        return;
    const int32 current = m_BackgroundLayout->GetCurrent();
    // The search can move the current selection even when it fails, so the former index is put
    // back. Such a frame draws no title.
    if (!m_BackgroundLayout->FindBackground("FR_TitleRect")) {
        m_BackgroundLayout->SelectBackground(current);
        return;
    }
    // The title is laid out while its own background is selected, because the client rectangle is
    // asked for at that moment. Afterwards the frame's normal background is selected again, or
    // index 0 if it has none of that name.
    SetBackgroundByName("FR_TitleRect");
    m_Title.SetOwner(this);
    const RECT screen = GetScreenRect(false);
    m_Title.Render(GetClientRect(), pixelClip, GetCachedAlpha(), GetCachedScale(),
                   SGUIPointF{static_cast<float>(screen.left), static_cast<float>(screen.top)});
    if (!SetBackgroundByName("FR_Background"))
        SetBackgroundIndex(0);
}
