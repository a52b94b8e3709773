/*
 * Turns presses, drags, wheel turns and window notifications into a step position, and draws the
 * track and thumb that show it. The pointer handlers ask ClickOnTrack first: it moves the position
 * itself for a press beside the thumb and answers false for one on the thumb, which then starts a
 * drag. User input and range values end in SetValue, which clamps, stores and reports the
 * position, while notifications from other windows are stored silently. Held presses repeat only
 * while an owner keeps polling CheckAutoRepeat. The background layout has one current picture,
 * shared by hit testing, measuring and drawing, so the methods here put a known one back when they
 * are done.
 */
#include "gui/widgets/GUIWndSlider.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/input/MousePointer.h"
#include "gui/text/FontContainer.h"
#include "gui/text/TextEngine.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace
{
// The wait before a held press acts again, then the shorter wait between later repeats. Both are
// measured from the last time the press acted, because ClickOnTrack renews m_PressTime.
constexpr uint32 kFirstRepeatMs = 500;
constexpr uint32 kNextRepeatMs = 100;
constexpr int32 kPointerThumbPressed = 11;
constexpr int32 kPointerThumbHover = 10;

// Left and top belong to the rectangle, right and bottom do not: 0..10 holds 9 but not 10, so two
// rectangles sharing an edge do not both claim a point, and an empty one holds nothing.
bool Inside(const RECT& r, const POINT& p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A guid of -1 means no sound, which is the default for the slider's sounds.
void PlaySoundGUID(int32 guid)
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (guid != -1 && renderer != nullptr)
        renderer->PlaySound(static_cast<uint32>(guid));
}
} // namespace

// The base gets no parent here; RegisterWidget receives it in the body, when m_Setting already
// holds the caller's values.
CGUIWndSlider::CGUIWndSlider(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    RegisterWidget(parent);
}

CGUIWndSlider::CGUIWndSlider(const char* accessId) : CGUIWndSlider(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

CGUIWndSlider::CGUIWndSlider(CConfigDocTemplate& doc) : CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

// When the base cannot read the node, the slider's own settings stay as they were.
bool CGUIWndSlider::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    CGUISliderSetting& s = m_Setting;
    ReadDefinitionInt(doc, s.m_Position, "CURRENTVALUE");
    ReadDefinitionInt(doc, s.m_Steps, "RESOLUTION");
    ReadDefinitionColor(doc, s.m_PercentageTextColor, "PERCENTAGE_TEXTCOLOR");
    ReadDefinitionColor(doc, s.m_PercentageDisabledTextColor, "PERCENTAGE_DISABLEDTEXTCOLOR");
    ReadDefinitionColor(doc, s.m_ThumbColor, "THUMBCOLOR");
    ReadDefinitionColor(doc, s.m_ScaleColor, "SCALECOLOR");
    ReadDefinitionInt(doc, s.m_StepSize, "STEPSIZE");
    ReadDefinitionInt(doc, s.m_PageSize, "PAGESIZE");
    ReadDefinitionInt(doc, s.m_ThumbJumpMode, "THUMBJUMPMODE");
    ReadDefinitionInt(doc, s.m_SoundPress, "SOUNDGUIDPRESS");
    ReadDefinitionInt(doc, s.m_SoundRelease, "SOUNDGUIDRELEASE");
    ReadDefinitionInt(doc, s.m_SoundMove, "SOUNDGUIDMOVE");
    // The slider's switches share one flag word with the base window's flags, so the bits in the
    // header must not collide with those of CGUIWnd.
    uint32& flags = m_Settings.m_Flags;
    ReadDefinitionFlag(doc, flags, "SLIDER_PERCENTAGE_TEXT", kFlagPercentageText);
    ReadDefinitionFlag(doc, flags, "SLIDER_AUTOSIZE_THUMB", kFlagAutoSizeThumb);
    ReadDefinitionFlag(doc, flags, "SLIDER_VERTICAL", kFlagVertical);
    ReadDefinitionFlag(doc, flags, "SLIDER_PERCENTAGE_CENTERTEXT", kFlagPercentageCentreText);
    ReadDefinitionFlag(doc, flags, "SLIDER_ENABLE_WHEEL", kFlagEnableWheel);
    return true;
}

// --- Value ------------------------------------------------------------------------------------

int32 CGUIWndSlider::Clamp(int32 value) const
{
    // Wide: step counts and sizes come from definition files.
    const int64 last = static_cast<int64>(m_Setting.m_Steps) - 1;
    // The upper bound goes first, so the lower one has the last word: with 10 steps 12 becomes 9,
    // and with 0 steps the last index is -1 and any value ends at 0.
    int64 clamped = value > last ? last : value;
    return clamped < 0 ? 0 : static_cast<int32>(clamped);
}

namespace
{
// Adds without wrapping: a huge step size from a definition stops at the 32-bit limit, and
// SetValue then clamps it to the nearest end. The distance is 64 bits wide so that callers can
// negate any 32-bit size first.
int32 Offset(int32 position, int64 by)
{
    return static_cast<int32>(std::clamp<int64>(static_cast<int64>(position) + by, int64{INT32_MIN}, int64{INT32_MAX}));
}
} // namespace

// Reports the current position as {code, 1, position} by one of two routes. With the listener
// switch on it goes out through SendNotification; otherwise it is broadcast by the parent, and
// just for a slider without a path id. A slider with a path id and the switch off reports nothing
// here.
void CGUIWndSlider::Notify()
{
    if ((m_Setting.m_ListenerSwitch & 0xFF) != 0) {
        const int32 block[3] = {kNotifyListenerValue, 1, m_Setting.m_Position};
        SendNotification(block);
    } else if (m_Settings.m_PathID[0] == '\0' && m_Parent != nullptr) {
        const int32 block[3] = {kNotifyValue, 1, m_Setting.m_Position};
        m_Parent->BroadcastNotification(block);
    }
}

void CGUIWndSlider::SetValue(int32 value, bool fire)
{
    if (value == m_Setting.m_Position)
        return;
    // The position is stored before anyone is told, so a listener or script that reads GetValue in
    // response sees the new one.
    m_Setting.m_Position = Clamp(value);
    Notify();
    if (fire)
        FireEvent("OnChangeValue", CGUIEventContext(0, 0, this, nullptr), true);
}

void CGUIWndSlider::SetStepCount(int32 steps)
{
    m_Setting.m_Steps = steps <= 0 ? 1 : steps;
    m_Setting.m_Position = Clamp(m_Setting.m_Position);
}

// Both ends belong to the range: 3 to 7 gives 5 steps, and so does 7 to 3, which also sets the
// reversed mark. The span is worked out in 64 bits and the count capped, since two far ends can
// lie more than 32 bits apart. The step index is kept where it still fits, so the range value it
// stands for moves with the new origin.
void CGUIWndSlider::SetRange(int32 a, int32 b)
{
    const int64 span = static_cast<int64>(b) - a;
    SetStepCount(static_cast<int32>(std::min<int64>((span < 0 ? -span : span) + 1, 0x7FFFFFFF)));
    m_RangeOrigin = a;
    m_Reversed = a > b;
}

// Turns a range value into a step index: in a range from 7 down to 3, value 5 is step 7 - 5 = 2.
// The change is notified, but OnChangeValue does not fire.
void CGUIWndSlider::SetRangeValue(int32 value)
{
    SetValue(m_Reversed ? m_RangeOrigin - value : value - m_RangeOrigin, false);
}

int32 CGUIWndSlider::GetRangeValue() const
{
    return m_Reversed ? m_RangeOrigin - m_Setting.m_Position : m_RangeOrigin + m_Setting.m_Position;
}

// Takes orders from another window. The position is written directly instead of through SetValue,
// so no notification or event goes back to the sender. The block must hold four integers for
// kNotifySetSteps and three for kNotifySetPosition.
bool CGUIWndSlider::OnNotification(const int32* block)
{
    if (block == nullptr)
        return false;
    if (block[0] == kNotifySetSteps) {
        // The count must be stored before the position, because Clamp reads it: 5 steps with
        // position 9 give 4. Unlike SetStepCount, 0 steps are accepted here and put the position
        // at 0.
        m_Setting.m_Steps = std::max(block[3], 0);
        m_Setting.m_Position = m_Setting.m_Steps == 0 ? 0 : Clamp(block[2]);
        if (HasFlag(kFlagHideWithOneStep))
            SetVisible(m_Setting.m_Steps > 1);
        return true;
    }
    if (block[0] == kNotifySetPosition) {
        m_Setting.m_Position = Clamp(block[2]);
        return true;
    }
    return false;
}

// --- Geometry ---------------------------------------------------------------------------------

int32 CGUIWndSlider::Along(const RECT& rect) const
{
    return IsVertical() ? rect.bottom - rect.top : rect.right - rect.left;
}

int32 CGUIWndSlider::StartOf(const RECT& rect) const { return IsVertical() ? rect.top : rect.left; }

// Works out the thumb from the position on every call; nothing is cached but the picture's size.
// With auto size, page 25, 75 steps and length 200, the thumb is 25 * 200 / 100 = 50 long.
// Position 37 then shifts it by 37 * 150 / 74 = 75, and the last position, 74, by the whole free
// 150.
RECT CGUIWndSlider::GetThumbRect()
{
    const RECT client = GetClientRect();
    RECT thumb{client.left, client.top, client.left + m_ThumbSize[0], client.top + m_ThumbSize[1]};
    const bool vertical = IsVertical();
    const int32 length = Along(GetRect(false));
    int32 thumbLength = vertical ? m_ThumbSize[1] : m_ThumbSize[0];
    const int64 page = m_Setting.m_PageSize;
    // The sum is the divisor below, so the test also keeps out a division by zero.
    if (HasFlag(kFlagAutoSizeThumb) && page + m_Setting.m_Steps > 0) {
        // The picture's own length along the slider is the least a thumb is.
        const int32 least = thumbLength;
        thumbLength = static_cast<int32>(page * length / (page + m_Setting.m_Steps));
        thumbLength = std::max(thumbLength, least);
        (vertical ? thumb.bottom : thumb.right) = (vertical ? thumb.top : thumb.left) + thumbLength;
    }
    // With a single step there is nowhere to go, and steps - 1 would be a zero divisor.
    if (m_Setting.m_Steps > 1) {
        const int32 shift = static_cast<int32>(static_cast<int64>(m_Setting.m_Position) * (length - thumbLength) /
                                               (m_Setting.m_Steps - 1));
        if (vertical) {
            thumb.top += shift;
            thumb.bottom += shift;
        } else {
            thumb.left += shift;
            thumb.right += shift;
        }
    }
    return thumb;
}

// The reverse of GetThumbRect for a pointer: finds the step that puts the thumb's middle under the
// point. With a track of 0..200, a thumb of 50 and 10 steps, point 100 gives 100 - 25 = 75, and 10
// * 75 / 150 = 5. A point at the far end gives 10, one past the last step, so the result has to go
// through SetValue's clamp.
int32 CGUIWndSlider::PositionFromPoint(const RECT& client, const POINT& point)
{
    const RECT thumb = GetThumbRect();
    const int32 t = Along(thumb);
    const int32 l = Along(client);
    // A thumb as long as the track leaves no room to move: the start.
    if (l <= t)
        return 0;
    const int32 coordinate = IsVertical() ? point.y : point.x;
    const int32 c = coordinate - t / 2 - StartOf(client);
    const float steps = static_cast<float>(m_Setting.m_Steps);
    float result = std::min(steps, steps * (static_cast<float>(c) / static_cast<float>(l - t)));
    if (result < 0.0f)
        result = 0.0f;
    return static_cast<int32>(result);
}

// Tests the point against the thumb picture itself, so its transparent or cut-off parts can be
// told from the rectangle. Without a layout the rectangle alone decides and the answer is yes; a
// layout lacking the named picture gives no.
bool CGUIWndSlider::IsOnThumb(const POINT& point)
{
    if (m_BackgroundLayout == nullptr)
        return true;
    const RECT thumb = GetThumbRect();
    // Selecting the thumb changes the layout's current picture, which a caller such as HitTest is
    // still using, so it is restored below.
    const int32 previous = m_BackgroundLayout->GetCurrent();
    bool on = false;
    if (m_BackgroundLayout->FindBackground(m_ThumbBackground.c_str())) {
        m_BackgroundLayout->SetSize(thumb.right - thumb.left, thumb.bottom - thumb.top);
        on = m_BackgroundLayout->HitTest(POINT{point.x - thumb.left, point.y - thumb.top});
    }
    m_BackgroundLayout->SelectBackground(previous);
    return on;
}

// Sorts a press by where it falls along the slider. Outside the client area are the arrow ends,
// which move by one step size; between an end and the thumb the position heads for the pointer.
bool CGUIWndSlider::ClickOnTrack(const POINT& point)
{
    const RECT client = GetClientRect();
    const bool vertical = IsVertical();
    const int32 coordinate = vertical ? point.y : point.x;
    const int32 position = m_Setting.m_Position;
    int32 target = position;
    if (coordinate < StartOf(client)) {
        target = Offset(position, -static_cast<int64>(m_Setting.m_StepSize));
    } else if (coordinate >= (vertical ? client.bottom : client.right)) {
        target = Offset(position, m_Setting.m_StepSize);
    } else {
        const RECT thumb = GetThumbRect();
        if (Inside(thumb, point) && IsOnThumb(point))
            return false;
        if (coordinate < StartOf(thumb)) {
            target = PositionFromPoint(client, point);
            // Without jump mode a press moves at most one page: from position 50 with page 25, a
            // point at step 10 gives max(10, 25) = 25, and the repeat goes on from there. With
            // jump mode the thumb goes straight to the pointer.
            if (m_Setting.m_ThumbJumpMode == 0)
                target = std::max(target, Offset(position, -static_cast<int64>(m_Setting.m_PageSize)));
        } else if (coordinate >= (vertical ? thumb.bottom : thumb.right)) {
            target = PositionFromPoint(client, point);
            if (m_Setting.m_ThumbJumpMode == 0)
                target = std::min(target, Offset(position, m_Setting.m_PageSize));
        } else {
            // Level with the thumb but not on its picture: the press is taken and nothing moves,
            // yet a held press keeps being tried again.
            m_PressTime = Platform::GetTickCount();
            m_PressPoint = point;
            return true;
        }
    }
    // May report and fire events; the press time is taken afterwards, so the wait for the next
    // repeat starts once the handlers have run.
    SetValue(target, true);
    m_PressTime = Platform::GetTickCount();
    m_PressPoint = point;
    return true;
}

// Replays a held press at its first point. The press acts at once, again after more than 500 ms,
// then after more than 100 ms each time, as often as the owner polls. When the thumb arrives under
// the point, the replay becomes a drag, which zeroes m_PressTime and ends the repeats.
bool CGUIWndSlider::CheckAutoRepeat()
{
    if (m_PressTime == 0 || !m_LeftPressed)
        return false;
    // Unsigned subtraction gives the right distance even when the tick count has wrapped round in
    // between.
    const uint32 passed = Platform::GetTickCount() - m_PressTime;
    if (passed > kFirstRepeatMs || (m_Repeating && passed > kNextRepeatMs)) {
        m_Repeating = true;
        OnLeftButtonDown(m_PressPoint);
        return true;
    }
    return false;
}

// --- Input ------------------------------------------------------------------------------------

void CGUIWndSlider::UpdateVisualState(const POINT* point)
{
    if (!IsEnabledInTree()) {
        m_TrackBackground = "disabled";
        m_ThumbBackground = "thumb_disabled";
        return;
    }
    m_TrackBackground = "normal";
    m_ThumbBackground = "thumb_normal";
    if (point == nullptr || IsInputBlocked() || !Inside(GetScreenRect(false), *point))
        return;
    const RECT client = GetClientRect();
    // During a drag the thumb stays highlighted although the pointer has slipped off it, as long
    // as it is within the slider's own rectangle.
    if (m_Dragging != 0 || (Inside(client, *point) && Inside(GetThumbRect(), *point) && IsOnThumb(*point))) {
        m_ThumbBackground = m_LeftPressed ? "thumb_pressed" : "thumb_mouseover";
        CMousePointer::Instance().SetPointer(m_LeftPressed ? kPointerThumbPressed : kPointerThumbHover);
        return;
    }
    // Over the bare track nothing is highlighted; what remains below are the two arrow ends
    // outside the client area.
    if (Inside(client, *point))
        return;
    const int32 coordinate = IsVertical() ? point->y : point->x;
    if (coordinate < StartOf(client))
        m_TrackBackground = m_LeftPressed ? "lefttop_pressed" : "lefttop_mouseover";
    else
        m_TrackBackground = m_LeftPressed ? "rightbottom_pressed" : "rightbottom_mouseover";
}

// The second press of a quick pair counts as another click, so fast clicking on an arrow does not
// lose steps. On the thumb it returns false and starts no drag.
bool CGUIWndSlider::OnLeftDoubleClick(const POINT& point)
{
    if (!IsEnabledInTree())
        return false;
    if (IsInputBlocked())
        return true;
    return ClickOnTrack(point);
}

bool CGUIWndSlider::OnLeftButtonDown(const POINT& point)
{
    if (!IsEnabledInTree())
        return false;
    // Blocked input is swallowed, while a disabled slider lets the caller know it did not handle
    // the press.
    if (IsInputBlocked())
        return true;
    UpdateVisualState(&point);
    if (m_Dragging == 0)
        PlaySoundGUID(m_Setting.m_SoundPress);
    if (ClickOnTrack(point))
        return true;
    // A press on the thumb starts the drag. The mark has to be set before OnMouseMove, which moves
    // the position just for a running drag, and the zero press time keeps CheckAutoRepeat quiet
    // meanwhile.
    m_Dragging = 1;
    m_PressTime = 0;
    m_Repeating = false;
    CGUIWnd::OnLeftButtonDown(point);
    OnMouseMove(point);
    return true;
}

bool CGUIWndSlider::OnMouseMove(const POINT& point)
{
    if (!IsEnabledInTree())
        return false;
    if (IsInputBlocked())
        return true;
    UpdateVisualState(&point);
    const RECT client = GetClientRect();
    if (m_Dragging != 0 && client.right > client.left && client.bottom > client.top) {
        // SetValue returns early while the pointer stays within one step; the Notify after it
        // still tells the receiver about the drag going on.
        SetValue(PositionFromPoint(client, point), true);
        Notify();
    }
    return CGUIWnd::OnMouseMove(point);
}

bool CGUIWndSlider::OnLeftButtonUp(const POINT& point)
{
    if (!IsEnabledInTree())
        return false;
    if (IsInputBlocked())
        return true;
    UpdateVisualState(&point);
    m_PressTime = 0;
    m_Repeating = false;
    // The base hears of the release just when a drag was running, matching OnLeftButtonDown, which
    // passes on the press that starts a drag.
    if (m_Dragging != 0) {
        PlaySoundGUID(m_Setting.m_SoundRelease);
        m_Dragging = 0;
        return CGUIWnd::OnLeftButtonUp(point);
    }
    return true;
}

bool CGUIWndSlider::OnMouseExit()
{
    if (!IsInputBlocked()) {
        m_TrackBackground = "normal";
        m_ThumbBackground = "thumb_normal";
    }
    return CGUIWnd::OnMouseExit();
}

bool CGUIWndSlider::OnMouseWheelUp()
{
    if (!IsEnabledInTree() || !HasFlag(kFlagEnableWheel))
        return false;
    // Up raises the position and down lowers it, by one step size; at an end SetValue clamps, and
    // the wheel still counts as handled.
    SetValue(Offset(m_Setting.m_Position, m_Setting.m_StepSize), true);
    return true;
}

bool CGUIWndSlider::OnMouseWheelDown()
{
    if (!IsEnabledInTree() || !HasFlag(kFlagEnableWheel))
        return false;
    SetValue(Offset(m_Setting.m_Position, -static_cast<int64>(m_Setting.m_StepSize)), true);
    return true;
}

// --- Life and drawing -------------------------------------------------------------------------

bool CGUIWndSlider::OnCreate()
{
    SetDebugName("MenuSlider");
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* engine = core != nullptr ? core->GetTextEngine() : nullptr;
    // Stays null without a core or text engine; DrawContent then leaves the percentage out.
    m_PercentageFont = engine != nullptr ? engine->GetFontContainer(CZQString("Default")) : nullptr;
    if (HasFlag(kFlagHideWithOneStep))
        SetVisible(m_Setting.m_Steps > 1);
    const std::string name = m_Settings.m_Background;
    if (!name.empty())
        SetBackground(name.c_str());
    // Needs the layout, so it comes after the background has been set.
    TakeThumbSize();
    UpdateVisualState(nullptr);
    // A step size under 5 replaces both sizes: step 3 with page 50 runs as 20 and 200, while the
    // default 5 is kept. Sizes set after creation are not touched by this.
    if (m_Setting.m_StepSize < 5) {
        m_Setting.m_StepSize = 20;
        m_Setting.m_PageSize = 200;
    }
    return CGUIWnd::OnCreate();
}

// Takes the thumb's size from its resting picture. The 2 by 2 fallback stays when there is no
// layout, no such picture or an empty one, so the thumb does not end up with zero length.
void CGUIWndSlider::TakeThumbSize()
{
    m_ThumbSize[0] = 2;
    m_ThumbSize[1] = 2;
    if (m_BackgroundLayout == nullptr)
        return;
    const int32 previous = m_BackgroundLayout->GetCurrent();
    if (m_BackgroundLayout->FindBackground("thumb_normal")) {
        const CBackgroundDefinition& thumb = m_BackgroundLayout->GetCurrentBackground();
        if (thumb.m_LayoutSize[0] > 0 && thumb.m_LayoutSize[1] > 0) {
            m_ThumbSize[0] = thumb.m_LayoutSize[0];
            m_ThumbSize[1] = thumb.m_LayoutSize[1];
        }
    }
    m_BackgroundLayout->SelectBackground(previous);
}

void CGUIWndSlider::SetBackgroundLayout(CBackgroundLayout* layout)
{
    // The base goes first, because TakeThumbSize measures m_BackgroundLayout.
    CGUIWnd::SetBackgroundLayout(layout);
    TakeThumbSize();
}

bool CGUIWndSlider::HitTest(const POINT& point)
{
    if (m_BackgroundLayout == nullptr)
        return CGUIWnd::HitTest(point);
    // The base tests against the layout's current picture, so the track has to be selected before
    // it. A thumb reaching beyond the track picture is tried afterwards.
    m_BackgroundLayout->FindBackground(m_TrackBackground.c_str());
    bool hit = CGUIWnd::HitTest(point);
    if (!hit) {
        const RECT thumb = GetThumbRect();
        hit = Inside(thumb, point) && IsOnThumb(point);
    }
    m_BackgroundLayout->FindBackground(m_TrackBackground.c_str());
    return hit;
}

// Draws the picture and then, on top, one of the same name behind "Overlay_"; a name the layout
// lacks is skipped. The caller must have checked that there is a layout.
void CGUIWndSlider::DrawNamed(const std::string& name, const RECT& rect, const RECT& pixelClip)
{
    const SGUIRectF target{static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                           static_cast<float>(rect.bottom)};
    const SGUIRectF clip{static_cast<float>(pixelClip.left), static_cast<float>(pixelClip.top),
                         static_cast<float>(pixelClip.right), static_cast<float>(pixelClip.bottom)};
    // The window's colour gives the low three bytes and its alpha the top one: alpha 0.5 becomes
    // 127. The clamp keeps the value inside that byte.
    const uint32 tint = (GetCachedColor() & 0x00FFFFFFu) |
                        (static_cast<uint32>(std::clamp(GetCachedAlpha(), 0.0f, 1.0f) * 255.0f) << 24);
    for (const std::string& each : {name, "Overlay_" + name}) {
        if (!m_BackgroundLayout->FindBackground(each.c_str()))
            continue;
        m_BackgroundLayout->SetTint(tint);
        m_BackgroundLayout->SetColorOp(GetCachedColorOp());
        m_BackgroundLayout->Draw(target, clip, GetCachedScale(), 0, 256, m_RenderExtras);
    }
}

void CGUIWndSlider::DrawBackgrounds(const RECT& pixelClip)
{
    RefreshCachedValues();
    if (m_BackgroundLayout == nullptr)
        return;
    // Once the pointer is elsewhere no move arrives to clear a highlight, so the resting look is
    // restored at draw time.
    if (!IsHoverWindow() && !IsMouseOver())
        UpdateVisualState(nullptr);
    DrawNamed(m_TrackBackground, GetScreenRect(false), pixelClip);
    DrawNamed(m_ThumbBackground, GetThumbRect(), pixelClip);
    // Pictures for different states may differ in size; the size of the one just drawn counts from
    // the next GetThumbRect on.
    if (m_BackgroundLayout->FindBackground(m_ThumbBackground.c_str())) {
        const CBackgroundDefinition& thumb = m_BackgroundLayout->GetCurrentBackground();
        if (thumb.m_LayoutSize[0] > 0 && thumb.m_LayoutSize[1] > 0) {
            m_ThumbSize[0] = thumb.m_LayoutSize[0];
            m_ThumbSize[1] = thumb.m_LayoutSize[1];
        }
    }
    // Leaves the track as the current picture, as HitTest does.
    m_BackgroundLayout->FindBackground(m_TrackBackground.c_str());
}

void CGUIWndSlider::DrawContent(const RECT& pixelClip)
{
    if (m_Setting.m_Steps < 2 || !HasFlag(kFlagPercentageText) || m_PercentageFont == nullptr)
        return;
    char text[24];
    // The 64-bit product cannot overflow for large positions; step 5 of 10 reads 50%.
    std::snprintf(text, sizeof(text), "%d%%",
                  static_cast<int32>(static_cast<int64>(m_Setting.m_Position) * 100 / m_Setting.m_Steps));
    // Digits, a sign and the percent sign are plain ASCII, so widening them one by one gives valid
    // UTF-16.
    m_PercentageText.assign(text, text + std::char_traits<char>::length(text));
    const uint32 colour = IsEnabledInTree() ? m_Setting.m_PercentageTextColor : m_Setting.m_PercentageDisabledTextColor;
    RECT rect = GetClientRect();
    // The client rectangle is in GUI units, while the text is measured and placed on the screen,
    // so both corners are converted before centring.
    if (CGUIScreen* screen = CGUIScreen::GetInstance()) {
        screen->GUIToScreen(rect.left, rect.top);
        screen->GUIToScreen(rect.right, rect.bottom);
    }
    // Centred in the client rectangle when asked, else at its top-left.
    if (HasFlag(kFlagPercentageCentreText)) {
        const SGUISize size = m_PercentageFont->GetTextExtent(m_PercentageText);
        // Text wider than the rectangle starts at its left edge instead of hanging out on both
        // sides; the height is treated alike.
        rect.left += std::max(0, static_cast<int32>(rect.right - rect.left - size.m_Width) / 2);
        rect.top += std::max(0, static_cast<int32>(rect.bottom - rect.top - size.m_Height) / 2);
    }
    m_PercentageFont->DrawText(rect, pixelClip, m_PercentageText, colour, SGUIPointF{0.0f, 0.0f}, SGUIPointF{1.0f, 1.0f});
}
