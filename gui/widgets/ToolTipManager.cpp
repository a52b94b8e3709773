/*
 * Turns a tooltip request into filled labels on a card and shows or hides the frame around them
 * after a delay. RequestToolTip only stores the request; the next Update takes it, and
 * BuildContent looks up the text, splits it into sections, fills the labels and sets m_ShowTick.
 * Later Update calls compare the show and hide ticks with their delays, so nothing appears or
 * disappears unless Update keeps being called. The mutex covers the request, both ticks and the
 * requesting window, and must not be held when calling a method that takes it itself.
 */
#include "gui/widgets/ToolTipManager.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUITextElement.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {

const WCHAR kTagStart[] = u"[TTT ";
// Must equal the number of characters in kTagStart, because ReadTagName skips this many to reach
// the name.
constexpr int32 kTagStartLength = 5;

const char kCardLayout[] = "TOOLTIP_CARDLAYOUT";
const char kFixedLayout[] = "TOOLTIP_FIXED_LAYOUT";
const char kFixedLabel[] = "TOOLTIP_FIXED_LABEL";
// Used as a card name; the label that takes the text on that card is kStandardBody.
const char kStandardLabel[] = "TOOLTIP_STANDARD_LABEL";
const char kStandardBody[] = "TOOLTIP_STANDARD_BODY";

// The name of a tag starting at start (its "[TTT " included), cut to the
// longest name; -1 when the tag has no "]", else the position after it.
int32 ReadTagName(const CZQStringW& text, int32 start, CZQString& name)
{
    // For "[TTT BODY]Hi" with start 0, the name starts at 5, the bracket is at 9 and the result is
    // 10. Cutting an overlong name does not move the returned position.
    const int32 nameStart = start + kTagStartLength;
    const int32 close = text.FindChar(u']', nameStart);
    if (close < 0)
        return -1;
    const int32 length = std::min<int32>(close - nameStart, static_cast<int32>(CToolTipManager::kMaxNameLength));
    name = CZQString(text.Mid(nameStart, length));
    return close + 1;
}

// An empty name results when the label's element has no state. BuildContent reads this before
// PrepareText overwrites the format, so the label's font outlives the request's.
CZQString FontOf(CGUIWndLabel& label)
{
    const CGUITextElementState* own = label.GetTextElement().GetState();
    return own != nullptr ? own->m_Format.m_FontName : CZQString();
}

// The section's text with the request's format, resizing its owner.
void PrepareText(CGUITextElement& element, const CZQStringW& text, const CTextFormat& requestFormat, uint32 flags,
                 const CZQString& font)
{
    element.SetText(text, true);
    element.SetResizeOwner(true);
    element.Invalidate(true);
    CTextFormat& format = element.GetFormat();
    // The whole format is replaced first; flags and font must follow or they would be lost.
    format = requestFormat;
    format.m_Flags = flags;
    format.m_FontName = font;
}

} // namespace

CToolTipManager::CToolTipManager() : m_FrameName("TOOLTIP_FRAME")
{
    if (CGUIWndFrame* frame = GetFrame())
        frame->SetVisible(false, true, false);
}

CToolTipManager::~CToolTipManager()
{
    // Only the registered instance clears the global, so destroying another one leaves it in
    // place.
    if (g_ToolTipManager == this)
        g_ToolTipManager = nullptr;
}

CToolTipManager* CToolTipManager::GetInstance()
{
    // Once shutdown is flagged no new manager is made, so callers can get null.
    if (g_ToolTipManager == nullptr && !g_ToolTipManagerShutDown)
        g_ToolTipManager = new CToolTipManager;
    return g_ToolTipManager;
}

CGUIWndFrame* CToolTipManager::GetFrame() const
{
    CGUIWnd* found = GetGUIElementMap().FindWnd(m_FrameName.GetString());
    // An element of another type under this name counts as no frame, which keeps the cast below
    // valid.
    if (found == nullptr || found->GetWidgetType() != CGUIWndFrame::kWidgetType)
        return nullptr;
    return static_cast<CGUIWndFrame*>(found);
}

// True means the request was stored, not that a tip is visible. A second request before the next
// Update replaces the first.
bool CToolTipManager::RequestToolTip(int32 textGuid, int32 width, int32 left, int32 top, int32 right, int32 bottom,
                                     const CTextFormat& format, CGUIWnd* window)
{
    if (!IsEnabled())
        return false;
    RECT rect{left, top, right, bottom};
    if (window != nullptr) {
        // A reference window that is found replaces the caller's rectangle; if its id finds
        // nothing, the passed rectangle stays.
        const char* reference = window->GetToolTipSetting().m_ReferenceAccessID;
        if (reference[0] != '\0')
            if (CGUIWnd* referenceWindow = GetGUIElementMap().FindWnd(reference))
                rect = referenceWindow->GetScreenRect(false);
    }
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Request.m_Pending = 1;
    m_Request.m_TextGUID = textGuid;
    m_Request.m_Width = width;
    m_Request.m_Rect = rect;
    m_Request.m_Format = format;
    m_Request.m_Window = window;
    return true;
}

bool CToolTipManager::ShowWindowToolTip(CGUIWnd* window, int32 textGuid)
{
    if (window == nullptr)
        return false;
    const CGUIToolTipSetting setting = window->GetToolTipSetting();
    const RECT rect = window->GetScreenRect(false);
    // A textGuid of -1 selects the window's own text, and m_DisplayValue serves as the tip's
    // width.
    return RequestToolTip(textGuid == -1 ? setting.m_TextGUID : textGuid, setting.m_DisplayValue, rect.left, rect.top,
                          rect.right, rect.bottom, setting.m_TextFormat, window);
}

// Drops a request not yet taken and starts the hide delay; the frame itself is hidden later by
// Update.
void CToolTipManager::RestartTimer()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_HideTick = Platform::GetTickCount();
    m_Request.m_Pending = 0;
}

bool CToolTipManager::HideUnlessWindowTip()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // m_Window stays set after Update has taken the request, so this also holds for a tip
        // already built. The inner scope releases the mutex before RestartTimer locks it again, as
        // std::mutex is not recursive.
        if (m_Request.m_Window != nullptr)
            return true;
    }
    RestartTimer();
    return true;
}

void CToolTipManager::SetEnabled(bool on)
{
    m_Enabled.store(on ? 1 : 0);
    if (!on)
        RestartTimer();
}

bool CToolTipManager::IsShown() const
{
    const CGUIWndFrame* frame = GetFrame();
    return frame != nullptr && frame->IsVisible(false);
}

void CToolTipManager::Update()
{
    CGUIToolTipRequest request;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Request.m_Pending != 0) {
            // Cleared before the copy so that each request is built once; the copy's own flag is
            // then set to tell the code after the lock that there is work.
            m_Request.m_Pending = 0;
            request = m_Request;
            request.m_Pending = 1;
        }
    }
    if (request.m_Pending != 0)
        BuildContent(request);

    bool show = false;
    bool hide = false;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        const uint32 now = Platform::GetTickCount();
        // A tick of 0 means unset. When both are set the later one wins, and a tie goes to
        // showing: show 1000 and hide 1200 drops the show.
        if (m_ShowTick != 0 && m_HideTick != 0) {
            if (m_ShowTick < m_HideTick)
                m_ShowTick = 0;
            else
                m_HideTick = 0;
        }
        // The comparison is strict: with a tick of 1000 and a delay of 500, the frame shows from
        // 1501 on.
        if (m_ShowTick != 0 && m_ShowTick + GetShowDelay() < now) {
            m_ShowTick = 0;
            show = true;
        } else if (m_HideTick != 0 && m_HideTick + kHideDelay < now) {
            m_HideTick = 0;
            hide = true;
        }
    }
    if (show || hide)
        if (CGUIWndFrame* frame = GetFrame())
            frame->SetVisible(show, true, false);
}

// The first tag names the template and the following ones name sections: "[TTT CARD][TTT A]one[TTT
// B]two" gives CARD, A = "one" and B = "two". Text before the second tag is dropped. An empty
// template name keeps the caller's value, and a false return leaves both outputs untouched.
bool CToolTipManager::ParseSections(const CZQStringW& text, CZQString& templateName,
                                    std::map<CZQString, CZQStringW>& sections)
{
    const int32 first = text.Find(kTagStart);
    if (first < 0)
        return false;
    CZQString name;
    int32 at = ReadTagName(text, first, name);
    // A template tag without its "]" is no mark-up at all.
    if (at < 0)
        return false;
    if (!name.IsEmpty())
        templateName = name;
    const CZQString* previous = nullptr;
    int32 tag = text.Find(kTagStart, at);
    while (tag >= 0) {
        at = ReadTagName(text, tag, name);
        if (at < 0) {
            // An unclosed section tag ends the mark-up: the rest runs on as
            // the previous section's text.
            if (previous != nullptr)
                sections[*previous] += text.MidToEnd(tag);
            break;
        }
        const int32 next = text.Find(kTagStart, at);
        const CZQStringW body = next < 0 ? text.MidToEnd(at) : text.Mid(at, next - at);
        // A repeated name replaces the earlier body. The key's address stays valid because
        // std::map does not move its nodes on insertion.
        auto placed = sections.insert_or_assign(name, body);
        previous = &placed.first->first;
        tag = next;
    }
    return true;
}

void CToolTipManager::BuildContent(const CGUIToolTipRequest& request)
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_RequestingWindow = request.m_Window;
    }
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    CZQStringW text;
    // Negative ids are rejected before the cast, which would turn -1 into 4294967295. Returning
    // here keeps the previous content and leaves m_ShowTick alone.
    if (texts == nullptr || request.m_TextGUID < 0 ||
        !texts->FindText(static_cast<uint32>(request.m_TextGUID), text))
        return;

    m_Sections.clear();
    if (!ParseSections(text, m_TemplateName, m_Sections)) {
        m_Sections.clear();
        const bool windowTip = request.m_Window != nullptr;
        // Text without mark-up becomes a single section, named after the label that will show it.
        m_Sections[CZQString(windowTip ? kStandardBody : kFixedLabel)] = text;
        m_TemplateName = windowTip ? kStandardLabel : kFixedLayout;
    }

    const CGUIElementMap& map = GetGUIElementMap();
    CGUIWndCardLayout* cards = map.GetElementOrDummy<CGUIWndCardLayout>(CZQString(kCardLayout));
    // Mark-up can name this card too; then only the first section in map order is shown, whatever
    // its name.
    if (m_TemplateName == kFixedLayout) {
        CGUIWndLabel* label = map.GetElementOrDummy<CGUIWndLabel>(CZQString(kFixedLabel));
        CGUITextElement element;
        const bool filled = !m_Sections.empty() && label != nullptr;
        if (filled)
            PrepareText(element, m_Sections.begin()->second, request.m_Format, kFixedFormatFlags, FontOf(*label));
        if (cards != nullptr) {
            cards->SetCurrentCard(kFixedLayout);
            cards->CancelTimedCard();
        }
        if (filled) {
            label->CopyText(element);
            CGUITextElement& shown = label->GetTextElement();
            // The owner is set before Process because PrepareText asked the element to resize its
            // owner.
            shown.SetOwner(label);
            shown.Process(false);
        }
    } else {
        if (cards != nullptr) {
            cards->SetCurrentCard(m_TemplateName.GetString());
            cards->CancelTimedCard();
        }
        // Section names are the access ids of the labels they fill.
        for (const auto& [name, body] : m_Sections) {
            CGUIWndLabel* label = map.GetElementOrDummy<CGUIWndLabel>(name);
            if (label == nullptr)
                continue;
            CGUITextElement& element = label->GetTextElement();
            PrepareText(element, body, request.m_Format, kCardFormatFlags, FontOf(*label));
            element.SetOwner(label);
            label->SetTextColor(label->GetTextColor());
            const RECT at = label->GetRect(false);
            // Keeps the top left corner and takes the width from the request: left 10 and width
            // 200 give right 210.
            label->SetRect(at.left, at.top, at.left + request.m_Width, at.top + kCardLabelHeight);
            element.Process(true);
        }
    }
    // Both paths hand the placement the request's rectangle.
    m_ReferenceRect = request.m_Rect;
    if (CGUIWndFrame* frame = GetFrame()) {
        // Measured after the labels have been processed; without a frame the previous size stays.
        const RECT size = frame->GetRect(false);
        m_FrameSize = SGUISize{size.right - size.left, size.bottom - size.top};
    }
    std::lock_guard<std::mutex> guard(m_Lock);
    // Set last, so the show delay counts from finished content.
    m_ShowTick = Platform::GetTickCount();
}

RECT CToolTipManager::GetReferenceRect() const { return m_ReferenceRect; }

CGUIWnd* CToolTipManager::GetToolTipWindow() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_RequestingWindow;
}

int32 CToolTipManager::GetAlignment() const
{
    CGUIWnd* window = GetToolTipWindow();
    return window != nullptr ? window->GetToolTipSetting().m_Alignment : 0;
}

SGUISize CToolTipManager::GetFrameSize() const { return m_FrameSize; }

CGUIToolTipRequest CToolTipManager::GetRequest() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    // A copy of the last request; its pending flag is already 0 once Update has taken it.
    return m_Request;
}

uint32 CToolTipManager::GetShowTick() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_ShowTick;
}

uint32 CToolTipManager::GetHideTick() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_HideTick;
}

// Clears both stored pointers to the window, so it has to run before the window is destroyed.
void CToolTipManager::ForgetWindow(const CGUIWnd* window)
{
    if (window == nullptr)
        return;
    bool shownFor = false;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Request.m_Window == window) {
            m_Request.m_Window = nullptr;
            m_Request.m_Pending = 0;
            shownFor = true;
        }
        // Checked separately, since the built tip and a newer request can belong to different
        // windows.
        if (m_RequestingWindow == window) {
            m_RequestingWindow = nullptr;
            shownFor = true;
        }
    }
    // Runs after the lock is released, because RestartTimer takes the same mutex.
    if (shownFor)
        RestartTimer();
}
