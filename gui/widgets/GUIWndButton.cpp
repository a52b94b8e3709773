/*
 * Implements a push, toggle and radio button with a text, an icon and a tooltip for each state.
 * Input handlers change the toggle state, play the sound, run the base handler and then fire a
 * script event named after the toggle state. UpdateLook turns the disabled, hovered, pressed and
 * toggled conditions into a background index, a text colour and a live tooltip, and it runs again
 * before each drawing of the backgrounds. DrawContent then adds icon, text and overlay. The
 * background indexes come from a table that must be rebuilt whenever the background layout
 * changes.
 */
#include "gui/widgets/GUIWndButton.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/managers/BlinkManager.h"
#include "gui/managers/DragAndDropManager.h"
#include "gui/text/IconManager.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/WidgetDrawing.h"
#include "platform/Clock.h"

#include <cmath>
#include <string>

// The position of a name is the state's index: RebuildStateTable fills entry i from name i, and
// UpdateLook reads the entries by the state constants. Reordering the names alone would show wrong
// backgrounds.
const char* const CGUIWndButton::kStateNames[kStateCount] = {
    "normal",  "normal+mousebuttondown",  "normal+disabled",  "normal+mouseover", "checked",
    "checked+mousebuttondown", "checked+disabled", "checked+mouseover", "keyboardfocus",
};

namespace
{
// Tooltip texts are found by adding an offset to a text or icon GUID: 1234 has its normal tooltip
// at 10001234, the disabled one at 20001234 and the pressed one at 30001234.
constexpr int32 kToolTipNormalOffset = 10000000;
constexpr int32 kToolTipDisabledOffset = 20000000;
constexpr int32 kToolTipPressedOffset = 30000000;
constexpr uint32 kClickAnimationMs = 200;
constexpr int32 kNotifyCancel = 382;
constexpr int32 kNotifyAccept = 383;

// Looks the text up just to learn whether it exists. A negative GUID or a missing engine counts as
// unknown, so no tooltip is derived then.
bool TextKnown(int32 guid)
{
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* engine = core != nullptr ? core->GetTextEngine() : nullptr;
    CZQStringW text;
    return engine != nullptr && guid >= 0 && engine->FindText(static_cast<uint32>(guid), text);
}

// A GUID of 10000000 or more would land in another state's range once an offset is added: 12000000
// plus the normal offset is 22000000, which lies among the disabled tooltips.
bool Usable(int32 guid) { return guid != -1 && guid < 10000000; }
} // namespace

CGUIWndButton::CGUIWndButton(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    Init();
    m_Settings.m_ToolTip = m_Setting.m_NormalToolTip;
    UpdateLook();
    // Registered last, when the tooltip and the look are already set.
    RegisterWidget(parent);
}

CGUIWndButton::CGUIWndButton(const char* accessId) : CGUIWndButton(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

CGUIWndButton::CGUIWndButton(CConfigDocTemplate& doc)
    : CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    Init();
    // Fills the settings that the next line takes the background name from. The text element
    // receives its text setting later, in OnCreate.
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

// For classes that bring their own widget type. The parent is ignored and nothing is registered
// here, so the derived class has to do that.
CGUIWndButton::CGUIWndButton(const CGUIWndCreateParams& settings, int32 widgetType, CGUIWnd* /*parent*/)
    : CGUIWnd(settings, widgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr)
{
    Init();
}

// Released while the button, its owner, still exists. The member's own destructor then finds no
// state and does nothing.
CGUIWndButton::~CGUIWndButton() { m_Text.Release(); }

void CGUIWndButton::Init()
{
    m_Text.SetOwner(this);
    m_OverlayBackground = -1;
    // -1 matches no background index, so the first drawing looks the overlay up.
    m_OverlayKey = -1;
    m_ClickScale = SGUIPointF{1.0f, 1.0f};
}

// --- Definition ---------------------------------------------------------------------------

bool CGUIWndButton::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    // The base goes first: it reads the general tooltip that is copied into the normal state's
    // below.
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    CGUIButtonSetting& s = m_Setting;
    uint32& flags = m_Settings.m_Flags;
    ReadDefinitionColor(doc, s.m_DisabledTextColor, "DISABLEDTEXTCOLOR");
    const bool mouseOver = ReadDefinitionColor(doc, s.m_MouseOverTextColor, "MOUSEOVERTEXTCOLOR");
    const bool pressed = ReadDefinitionColor(doc, s.m_PressedTextColor, "PRESSEDBUTTONTEXTCOLOR");
    ReadDefinitionFlag(doc, flags, "TOGGLEBUTTON", kFlagToggleButton);
    ReadDefinitionFlag(doc, flags, "BUTTON_CHECKESCAPE", kFlagCheckEscape);
    ReadDefinitionFlag(doc, flags, "BUTTON_CHECKENTER", kFlagCheckEnter);
    ReadDefinitionFlag(doc, flags, "BUTTON_TEXT_ENABLE", kFlagDrawText);
    ReadDefinitionFlag(doc, flags, "TEXTCOLOR_ENABLE", kFlagTextColorFollowsState);
    ReadDefinitionFlag(doc, flags, "IS_DRAGGABLE", kFlagDraggable);
    ReadDefinitionFlag(doc, flags, "SHOW_GHOST", kFlagShowGhost);
    ReadDefinitionInt(doc, s.m_IconGUID, "ICONGUID");
    ReadDefinitionInt(doc, s.m_SoundClick, "SOUNDGUIDCLICK");
    ReadDefinitionInt(doc, s.m_SoundRightClick, "SOUNDGUIDRCLICK");
    ReadDefinitionInt(doc, s.m_SoundClickOff, "SOUNDGUIDCLICKOFF");
    ReadDefinitionInt(doc, s.m_SoundClickDisabled, "SOUNDGUIDCLICKDISABLED");
    ReadDefinitionInt(doc, s.m_SoundDrag, "SOUNDGUIDDNDDRAG");
    ReadDefinitionInt(doc, s.m_SoundDropOK, "SOUNDGUIDDNDDROPOK");
    ReadDefinitionInt(doc, s.m_SoundDropFail, "SOUNDGUIDDNDDROPFAIL");
    const bool textSetting = ReadTextSetting(doc, "TEXTSETTING", s.m_TextSetting);
    // Never an undefined colour: without their keys they follow the text's.
    if (!mouseOver && textSetting)
        s.m_MouseOverTextColor = s.m_TextSetting.m_Color;
    if (!pressed && textSetting)
        s.m_PressedTextColor = s.m_TextSetting.m_Color;
    uint8 byte = s.m_IconStretch ? 1 : 0;
    if (ReadDefinitionByte(doc, byte, "ICONSTRETCH"))
        s.m_IconStretch = byte != 0;
    byte = s.m_IconClip ? 1 : 0;
    if (ReadDefinitionByte(doc, byte, "ICONCLIP"))
        s.m_IconClip = byte != 0;
    ReadDefinitionFloat(doc, s.m_IconScale, "ICONSCALE");
    // UpdateLook keeps overwriting the live tooltip's text from the stored ones, so the tooltip
    // just read has to be stored as the normal state's too.
    s.m_NormalToolTip = m_Settings.m_ToolTip;

    // The document reads at its current node. Each block below steps into a child node and must
    // step back to this one, or the following keys would be looked for in the wrong place.
    CConfigNode* node = doc.GetCurrent();
    if (CConfigNode* child = doc.FindNode("TOOLTIP_DISABLED")) {
        doc.SetCurrent(child);
        ReadToolTipSetting(doc, s.m_DisabledToolTip);
        doc.SetCurrent(node);
    }
    if (CConfigNode* child = doc.FindNode("TOOLTIP_PRESSED")) {
        doc.SetCurrent(child);
        ReadToolTipSetting(doc, s.m_PressedToolTip);
        doc.SetCurrent(node);
    }
    if (CConfigNode* child = doc.FindNode("ICONSPACE")) {
        doc.SetCurrent(child);
        ReadDefinitionExtent(doc, s.m_IconInsets[0], s.m_IconInsets[1], s.m_IconInsets[2], s.m_IconInsets[3]);
        doc.SetCurrent(node);
    }
    return true;
}

// --- Window slots -----------------------------------------------------------------------------

void CGUIWndButton::RefreshText()
{
    // Passes the present auto-update setting back in, so only the layout is renewed.
    m_Text.Invalidate(m_Text.IsAutoUpdate());
    CGUIWnd::RefreshText();
}

// The order matters: the state table needs the background, and the tooltips must be resolved
// before UpdateLook copies one of them into the live setting.
bool CGUIWndButton::OnCreate()
{
    ::ApplyTextSetting(m_Text, m_Setting.m_TextSetting);
    SetDebugName("MenuButton");
    const std::string name = m_Settings.m_Background;
    if (!name.empty())
        SetBackground(name.c_str());
    RebuildStateTable();
    ResolveStateToolTips();
    UpdateLook();
    return CGUIWnd::OnCreate();
}

// The first number of the block is the code. Cancel and accept act only on a button that carries
// the matching flag; any other code is left unhandled.
bool CGUIWndButton::OnNotification(const int32* block)
{
    if (block == nullptr)
        return false;
    if (block[0] == kNotifyCancel)
        return CheckEscapeOrEnter(kFlagCheckEscape);
    if (block[0] == kNotifyAccept)
        return CheckEscapeOrEnter(kFlagCheckEnter);
    return false;
}

// Turns a key notification into a full left click, with toggling, sound and events, at the present
// mouse position. A button that is invisible or blocked for input leaves the key to others by
// returning false.
bool CGUIWndButton::CheckEscapeOrEnter(uint32 flag)
{
    if (!HasFlag(flag) || IsInputBlocked() || !IsVisible(true))
        return false;
    POINT point{0, 0};
    if (CGUICore* core = CGUICore::GetInstance()) {
        int32 x = 0;
        int32 y = 0;
        core->GetInputEngine().GetMousePosition(x, y);
        // The mouse position is in screen pixels, while click handlers take GUI units.
        if (CGUIScreen* screen = CGUIScreen::GetInstance())
            screen->ScreenToGUI(x, y);
        point = POINT{x, y};
    }
    OnLeftClick(point);
    return true;
}

void CGUIWndButton::SetEnabled(bool enabled)
{
    CGUIWnd::SetEnabled(enabled);
    m_Settings.m_ToolTip.m_TextGUID = enabled ? m_Setting.m_NormalToolTip.m_TextGUID
                                              : m_Setting.m_DisabledToolTip.m_TextGUID;
    // UpdateLook and DrawContent test this flag. The background does not change here but at the
    // next UpdateLook, which runs before the backgrounds are drawn.
    m_Disabled = !enabled;
}

bool CGUIWndButton::SetBackground(const char* name)
{
    const bool result = CGUIWnd::SetBackground(name);
    // The table holds indexes into the layout just replaced, so the old ones mean nothing any
    // more.
    RebuildStateTable();
    return result;
}

void CGUIWndButton::SetBackgroundLayout(CBackgroundLayout* layout)
{
    CGUIWnd::SetBackgroundLayout(layout);
    RebuildStateTable();
}

const CGUIToolTipSetting& CGUIWndButton::GetToolTipSetting() const
{
    if (!IsEnabled())
        return m_Setting.m_DisabledToolTip;
    return m_Toggled ? m_Setting.m_PressedToolTip : m_Setting.m_NormalToolTip;
}

void CGUIWndButton::SetStateToolTipIcon(int32 guid)
{
    m_Setting.m_NormalToolTip.m_TextFormat.SetDefaultIconGUID(guid);
    m_Setting.m_DisabledToolTip.m_TextFormat.SetDefaultIconGUID(guid);
    m_Setting.m_PressedToolTip.m_TextFormat.SetDefaultIconGUID(guid);
}

void CGUIWndButton::SetToolTipFormatValue(int32 value)
{
    // The value goes into all three stored tooltips as well as the live one. UpdateLook copies it
    // from the stored ones, so a value set on the live tooltip alone would be lost at the next
    // drawing.
    for (CGUIToolTipSetting* t : {&m_Setting.m_NormalToolTip, &m_Setting.m_DisabledToolTip, &m_Setting.m_PressedToolTip})
        t->m_TextFormat.m_Value2 = value;
    CGUIWnd::SetToolTipFormatValue(value);
}

void CGUIWndButton::SetToolTipFormatValueB(int32 value)
{
    for (CGUIToolTipSetting* t : {&m_Setting.m_NormalToolTip, &m_Setting.m_DisabledToolTip, &m_Setting.m_PressedToolTip})
        t->m_TextFormat.m_Unset2[0] = value;
    CGUIWnd::SetToolTipFormatValueB(value);
}

void CGUIWndButton::ApplyTextSetting() { ::ApplyTextSetting(m_Text, m_Setting.m_TextSetting); }

void CGUIWndButton::ComputeScale()
{
    CGUIWnd::ComputeScale();
    // The click animation multiplies the scale the base has just computed. A factor of zero on
    // either axis is ignored, as it would make the button vanish.
    if (m_ClickScale.m_X != 0.0f && m_ClickScale.m_Y != 0.0f) {
        m_CachedScale.m_X *= m_ClickScale.m_X;
        m_CachedScale.m_Y *= m_ClickScale.m_Y;
    }
}

// State 1 names the disabled tooltip, 2 the pressed, 3 the normal and 0 all of them. The button's
// present state is always written too: state 1 on an enabled, untoggled button stores the disabled
// and the normal one.
void CGUIWndButton::SetStateToolTipSetting(const CGUIToolTipSetting& setting, int32 state)
{
    const bool enabled = IsEnabled();
    if (!enabled || state == 0 || state == 1)
        m_Setting.m_DisabledToolTip = setting;
    if ((enabled && m_Toggled) || state == 0 || state == 2)
        m_Setting.m_PressedToolTip = setting;
    if ((enabled && !m_Toggled) || state == 0 || state == 3)
        m_Setting.m_NormalToolTip = setting;
}

// --- State ------------------------------------------------------------------------------------

void CGUIWndButton::RebuildStateTable()
{
    // A state the layout lacks keeps index 0 and so shows the layout's first background.
    for (uint8& entry : m_StateBackgrounds)
        entry = 0;
    if (m_BackgroundLayout == nullptr)
        return;
    for (int32 i = 0; i < kStateCount; ++i) {
        // FindBackground also makes the found entry current, which is why GetCurrent gives its
        // index. The layout is left on the last state found until UpdateLook selects the right
        // one.
        if (m_BackgroundLayout->FindBackground(kStateNames[i]))
            m_StateBackgrounds[i] = static_cast<uint8>(m_BackgroundLayout->GetCurrent());
    }
    // Forces a new overlay lookup, since the same index may mean another background in the new
    // layout.
    m_OverlayKey = -1;
}

// A highlighted button counts as hovered without the mouse, but blocked input cancels both.
bool CGUIWndButton::IsHovered() const
{
    return (IsHoverWindow() || m_Highlighted) && !IsInputBlocked();
}

void CGUIWndButton::UpdateLook()
{
    // A ghost keeps one fixed look, whatever the mouse does, and its text colour and tooltip stay
    // untouched.
    if (m_Ghost) {
        if (m_BackgroundLayout != nullptr)
            SetBackgroundIndex(m_StateBackgrounds[kCheckedHover]);
        return;
    }
    int32 state = kNormal;
    if (!m_Disabled && IsEnabledInTree()) {
        const bool hovered = IsHovered();
        const bool pressed = m_LeftPressed;
        if (hovered && pressed) {
            state = m_Toggled ? kCheckedPressed : kNormalPressed;
            m_CurrentTextColor = m_Setting.m_PressedTextColor;
        } else if (hovered) {
            state = m_Toggled ? kCheckedHover : kNormalHover;
            m_CurrentTextColor = m_Toggled ? m_Setting.m_PressedTextColor : m_Setting.m_MouseOverTextColor;
        } else if (pressed) {
            // Held down with the mouse moved off it, the button shows the hover background instead
            // of the pressed one, but keeps the pressed text colour.
            state = m_Toggled ? kCheckedHover : kNormalHover;
            m_CurrentTextColor = m_Setting.m_PressedTextColor;
        } else {
            state = m_Toggled ? kChecked : kNormal;
            // A toggled button uses the pressed text colour even at rest, so it stands out from
            // its untoggled neighbours.
            m_CurrentTextColor = m_Toggled ? m_Setting.m_PressedTextColor : m_Setting.m_TextSetting.m_Color;
        }
    } else {
        state = m_Toggled ? kCheckedDisabled : kNormalDisabled;
        m_CurrentTextColor = m_Setting.m_DisabledTextColor;
    }
    if (m_BackgroundLayout != nullptr)
        SetBackgroundIndex(m_StateBackgrounds[state]);
    const CGUIToolTipSetting& source = m_Toggled ? m_Setting.m_PressedToolTip
                                       : !m_Disabled ? m_Setting.m_NormalToolTip
                                                     : m_Setting.m_DisabledToolTip;
    // Only the text and this one value follow the state; the live tooltip keeps its alignment and
    // its other fields.
    m_Settings.m_ToolTip.m_TextGUID = source.m_TextGUID;
    m_Settings.m_ToolTip.m_TextFormat.m_Value2 = source.m_TextFormat.m_Value2;
}

void CGUIWndButton::SetToggled(bool value, bool radio)
{
    if (!IsToggleButton())
        return;
    CGUIElementMap::GroupList* group =
        m_Settings.m_Group[0] != '\0' ? GetGUIElementMap().FindGroup(m_Settings.m_Group) : nullptr;
    // In a radio group a click cannot switch the toggled member off, so the group does not lose
    // its choice. Callers that pass radio as false still can.
    if (group != nullptr && radio && !value) {
        UpdateLook();
        return;
    }
    if (value && !m_Toggled) {
        // The handler runs before the flag changes, so it still sees the old state. Nothing is
        // fired when the value is already set.
        OnSetToggled();
        m_Toggled = true;
    } else if (!value && m_Toggled) {
        OnUnsetToggled();
        m_Toggled = false;
    }
    UpdateLook();
    // Only a button that is now on has to switch off the rest of its group.
    if (!m_Toggled || group == nullptr)
        return;
    // A copy: a member's handler may change the group.
    const CGUIElementMap::GroupList members = *group;
    for (CGUIWnd* member : members) {
        // The exact type is compared, which makes the cast below valid. Group members of other
        // widget types are passed over.
        if (member == this || member->GetWidgetType() != kWidgetType)
            continue;
        auto* other = static_cast<CGUIWndButton*>(member);
        if (!other->m_Toggled)
            continue;
        other->OnUnsetToggled();
        other->m_Toggled = false;
        other->UpdateLook();
    }
}

void CGUIWndButton::SetIconGUID(int32 guid, bool withToolTips)
{
    m_Setting.m_IconGUID = guid;
    m_Settings.m_ToolTip.m_TextFormat.SetDefaultIconGUID(guid);
    SetStateToolTipIcon(guid);
    if (withToolTips) {
        // Computed without asking whether the texts exist, unlike in ResolveStateToolTips: icon
        // 500 gives 10000500, 20000500 and 30000500.
        m_Setting.m_NormalToolTip.m_TextGUID = guid + kToolTipNormalOffset;
        m_Setting.m_DisabledToolTip.m_TextGUID = guid + kToolTipDisabledOffset;
        m_Setting.m_PressedToolTip.m_TextGUID = guid + kToolTipPressedOffset;
    }
}

// Builds each tooltip in the live setting through the base's setters and then copies it into its
// state's slot. With state 0 the normal one is built last, so that is what the live setting holds
// afterwards.
void CGUIWndButton::SetStateToolTip(int32 baseGuid, int32 state, int32 number)
{
    if (state == 0 || state == 1) {
        SetToolTip(baseGuid + kToolTipDisabledOffset, 0, nullptr);
        SetToolTipNumber(number);
        m_Setting.m_DisabledToolTip = m_Settings.m_ToolTip;
    }
    if (state == 0 || state == 2) {
        SetToolTip(baseGuid + kToolTipPressedOffset, 0, nullptr);
        SetToolTipNumber(number);
        m_Setting.m_PressedToolTip = m_Settings.m_ToolTip;
    }
    if (state == 0 || state == 3) {
        SetToolTip(baseGuid + kToolTipNormalOffset, 0, nullptr);
        SetToolTipNumber(number);
        m_Setting.m_NormalToolTip = m_Settings.m_ToolTip;
    }
}

void CGUIWndButton::StoreStateToolTip(int32 guid, int32 state, int32 number)
{
    // Copied because SetToolTip writes the very setting this name is stored in.
    const std::string reference = m_Settings.m_ToolTip.m_ReferenceAccessID;
    // The GUID is taken as it is, without a state offset. Any state other than 1 or 2 stores the
    // normal tooltip.
    SetToolTip(guid, m_Settings.m_ToolTip.m_Alignment, reference.c_str());
    SetToolTipNumber(number);
    if (state == 1)
        m_Setting.m_DisabledToolTip = m_Settings.m_ToolTip;
    else if (state == 2)
        m_Setting.m_PressedToolTip = m_Settings.m_ToolTip;
    else
        m_Setting.m_NormalToolTip = m_Settings.m_ToolTip;
}

void CGUIWndButton::SetIconInsets(int32 left, int32 top, int32 right, int32 bottom)
{
    m_Setting.m_IconInsets[0] = left;
    m_Setting.m_IconInsets[1] = top;
    m_Setting.m_IconInsets[2] = right;
    m_Setting.m_IconInsets[3] = bottom;
}

RECT CGUIWndButton::GetIconInsets() const
{
    return RECT{m_Setting.m_IconInsets[0], m_Setting.m_IconInsets[1], m_Setting.m_IconInsets[2],
                m_Setting.m_IconInsets[3]};
}

void CGUIWndButton::SetHighlighted(bool on)
{
    m_Highlighted = on;
    UpdateLook();
}

void CGUIWndButton::SetTextColored(const CZQStringW& text, uint32 colour)
{
    m_Text.SetText(text, true);
    // Stored in the setting and not in the text's format: UpdateLook takes it as the colour at
    // rest, and DrawContent passes it on when the text colour follows the state.
    m_Setting.m_TextSetting.m_Color = colour;
}

// Fills in the tooltips the definition left out. The text's GUID is tried first, then the icon's,
// and a derived GUID is stored only if the engine knows its text, so a missing text leaves -1.
void CGUIWndButton::ResolveStateToolTips()
{
    const int32 t = m_Setting.m_TextSetting.m_TextGUID;
    const int32 icon = m_Setting.m_IconGUID;
    CGUIToolTipSetting& normal = m_Setting.m_NormalToolTip;
    // Noted before the normal tooltip is filled in, because the other two are derived differently
    // from a given one than from a text or an icon.
    const bool given = normal.m_TextGUID != -1;
    if (!given) {
        if (Usable(t) && TextKnown(t + kToolTipNormalOffset))
            normal.m_TextGUID = t + kToolTipNormalOffset;
        else if (icon >= 0 && TextKnown(icon + kToolTipNormalOffset))
            normal.m_TextGUID = icon + kToolTipNormalOffset;
    }
    // A given normal tooltip already contains its offset, so fromGiven is only the distance to the
    // other state: 10001234 leads to 20001234 for disabled and 30001234 for pressed. With nothing
    // given, the full offset is added to the text or icon GUID.
    const auto resolve = [&](CGUIToolTipSetting& tip, int32 fromGiven, int32 offset) {
        if (tip.m_TextGUID != -1)
            return;
        if (given) {
            if (TextKnown(normal.m_TextGUID + fromGiven))
                tip.m_TextGUID = normal.m_TextGUID + fromGiven;
        } else if (Usable(t) && TextKnown(t + offset)) {
            tip.m_TextGUID = t + offset;
        } else if (icon >= 0 && TextKnown(icon + offset)) {
            tip.m_TextGUID = icon + offset;
        }
    };
    resolve(m_Setting.m_DisabledToolTip, 10000000, kToolTipDisabledOffset);
    resolve(m_Setting.m_PressedToolTip, 20000000, kToolTipPressedOffset);
    m_Settings.m_ToolTip.m_TextFormat.SetDefaultIconGUID(icon);
    SetStateToolTipIcon(icon);
    // Alignment has no setting per state here: the normal tooltip's replaces whatever the other
    // two had.
    m_Setting.m_DisabledToolTip.m_Alignment = normal.m_Alignment;
    m_Setting.m_PressedToolTip.m_Alignment = normal.m_Alignment;
    m_Settings.m_ToolTip.m_TextGUID = normal.m_TextGUID;
}

// --- Events -----------------------------------------------------------------------------------

void CGUIWndButton::PlaySoundGUID(int32 guid) const
{
    GUIRenderer* renderer = GetGUIRenderer();
    // -1 stands for no sound.
    if (guid != -1 && renderer != nullptr)
        renderer->PlaySound(static_cast<uint32>(guid));
}

// Each wrapper below passes a fixed toggled value, so it can only ever fire one of the two names.
bool CGUIWndButton::FireVariant(const char* toggledName, const char* normalName, bool toggled, const POINT& point)
{
    return FireEvent(toggled ? toggledName : normalName, CGUIEventContext(point.x, point.y, this, nullptr), true);
}

bool CGUIWndButton::OnLeftClick(const POINT& point)
{
    // The end of a drag must not count as a click: no toggling, no sound and no event.
    if (HasFlag(kFlagDraggable) && CDragAndDropManager::GetInstance()->IsDragging(this))
        return false;
    // Remembered because SetToggled may change it: the event is named after the state the user
    // clicked on, not the one the click led to.
    const bool wasToggled = m_Toggled;
    SetToggled(!wasToggled, true);
    // Chosen after toggling, so a toggle button that has just gone off plays the off sound. A
    // plain button always plays the click sound, as SetToggled does nothing for it.
    PlaySoundGUID(IsToggleButton() && !m_Toggled ? m_Setting.m_SoundClickOff : m_Setting.m_SoundClick);
    // Starts the click animation that StepClickAnimation plays from this moment.
    m_LastClickTime = Platform::GetTickCount();
    const bool base = CGUIWnd::OnLeftClick(point);
    // Both handlers run before their results are joined; calling them inside the || would skip the
    // second whenever the first returned true.
    const bool variant = wasToggled ? OnLeftClickToggled(point) : OnLeftClickNormal(point);
    return base || variant;
}

bool CGUIWndButton::OnRightClick(const POINT& point)
{
    PlaySoundGUID(m_Setting.m_SoundRightClick);
    m_LastClickTime = Platform::GetTickCount();
    const bool base = CGUIWnd::OnRightClick(point);
    const bool variant = m_Toggled ? OnRightClickToggled(point) : OnRightClickNormal(point);
    return base || variant;
}

bool CGUIWndButton::OnLeftButtonDown(const POINT& point)
{
    if (!IsInputBlocked() && HasFlag(CGUIWndCreateParams::kFlagBlinkFirst))
        CBlinkManager::GetInstance()->OnButtonPressed(this);
    UpdateLook();
    if (HasFlag(kFlagDraggable))
        CDragAndDropManager::GetInstance()->BeginDrag(this, point);
    const bool base = CGUIWnd::OnLeftButtonDown(point);
    const bool variant = m_Toggled ? OnLeftButtonDownToggled(point) : OnLeftButtonDownNormal(point);
    return base || variant;
}

bool CGUIWndButton::OnLeftButtonUp(const POINT& point)
{
    UpdateLook();
    if (HasFlag(kFlagDraggable))
        CDragAndDropManager::GetInstance()->EndDrag(this);
    const bool base = CGUIWnd::OnLeftButtonUp(point);
    const bool variant = m_Toggled ? OnLeftButtonUpToggled(point) : OnLeftButtonUpNormal(point);
    return base || variant;
}

bool CGUIWndButton::OnMouseMove(const POINT& point)
{
    // Moves count for the drag only while the left button is held on this widget.
    if (HasFlag(kFlagDraggable) && m_LeftPressed)
        CDragAndDropManager::GetInstance()->DragMove(this, point);
    const bool base = CGUIWnd::OnMouseMove(point);
    const bool variant = m_Toggled ? OnMouseMoveToggled(point) : OnMouseMoveNormal(point);
    return base || variant;
}

bool CGUIWndButton::OnMouseEnter()
{
    UpdateLook();
    const bool base = CGUIWnd::OnMouseEnter();
    const bool variant = m_Toggled ? OnMouseEnterToggled() : OnMouseEnterNormal();
    return base || variant;
}

bool CGUIWndButton::OnMouseExit()
{
    UpdateLook();
    if (HasFlag(kFlagDraggable) && m_LeftPressed)
        CDragAndDropManager::GetInstance()->EndDrag(this);
    const bool base = CGUIWnd::OnMouseExit();
    const bool variant = m_Toggled ? OnMouseExitToggled() : OnMouseExitNormal();
    return base || variant;
}

bool CGUIWndButton::OnLeftClickToggled(const POINT& p) { return FireVariant("OnLeftClickToggled", "", true, p); }
bool CGUIWndButton::OnRightClickToggled(const POINT& p) { return FireVariant("OnRightClickToggled", "", true, p); }
bool CGUIWndButton::OnLeftButtonUpToggled(const POINT& p) { return FireVariant("OnLeftButtonUpToggled", "", true, p); }
bool CGUIWndButton::OnLeftButtonDownToggled(const POINT& p)
{
    return FireVariant("OnLeftButtonDownToggled", "", true, p);
}
bool CGUIWndButton::OnMouseExitToggled() { return FireVariant("OnMouseExitToggled", "", true, POINT{0, 0}); }
bool CGUIWndButton::OnMouseEnterToggled() { return FireVariant("OnMouseEnterToggled", "", true, POINT{0, 0}); }
bool CGUIWndButton::OnMouseMoveToggled(const POINT& p) { return FireVariant("OnMouseMoveToggled", "", true, p); }
bool CGUIWndButton::OnLeftClickNormal(const POINT& p) { return FireVariant("", "OnLeftClickNormal", false, p); }
bool CGUIWndButton::OnRightClickNormal(const POINT& p) { return FireVariant("", "OnRightClickNormal", false, p); }
bool CGUIWndButton::OnLeftButtonUpNormal(const POINT& p) { return FireVariant("", "OnLeftButtonUpNormal", false, p); }
bool CGUIWndButton::OnLeftButtonDownNormal(const POINT& p)
{
    return FireVariant("", "OnLeftButtonDownNormal", false, p);
}
bool CGUIWndButton::OnMouseExitNormal() { return FireVariant("", "OnMouseExitNormal", false, POINT{0, 0}); }
bool CGUIWndButton::OnMouseEnterNormal() { return FireVariant("", "OnMouseEnterNormal", false, POINT{0, 0}); }
bool CGUIWndButton::OnMouseMoveNormal(const POINT& p) { return FireVariant("", "OnMouseMoveNormal", false, p); }
bool CGUIWndButton::OnSetToggled() { return FireVariant("OnSetToggled", "", true, POINT{0, 0}); }
bool CGUIWndButton::OnUnsetToggled() { return FireVariant("OnUnsetToggled", "", true, POINT{0, 0}); }

// --- Drawing ----------------------------------------------------------------------------------

void CGUIWndButton::StepClickAnimation()
{
    // Back to normal size first, so that an animation that has run out leaves no rest of its last
    // step.
    m_ClickScale = SGUIPointF{1.0f, 1.0f};
    // The unsigned difference stays correct when the tick counter wraps around. A click time of 0
    // means there was no click yet.
    const uint32 t = Platform::GetTickCount() - m_LastClickTime;
    if (m_LastClickTime == 0 || t >= kClickAnimationMs)
        return;
    // One full sine wave in 200 ms: at 50 ms d is -2.5, at 100 ms 0 and at 150 ms +2.5. The button
    // first shrinks and then grows by 2.5 units, whatever its size.
    const float d = -2.5f * std::sin(static_cast<float>(t) * 0.03141593f);
    const int32* e = m_Settings.m_Extent;
    const float width = static_cast<float>(e[2] - e[0]);
    const float height = static_cast<float>(e[3] - e[1]);
    // Dividing by the size turns units into a factor: at -2.5 a width of 100 gives 0.975. A size
    // of zero is skipped, as it cannot be divided by.
    if (width != 0.0f)
        m_ClickScale.m_X = d / width + 1.0f;
    if (height != 0.0f)
        m_ClickScale.m_Y = d / height + 1.0f;
    // The scale is part of the cached values: take it this frame.
    ComputeScale();
}

void CGUIWndButton::DrawBackgrounds(const RECT& pixelClip)
{
    // The animation goes first because it changes the scale the base draws with; UpdateLook then
    // selects the background to be drawn.
    StepClickAnimation();
    UpdateLook();
    CGUIWnd::DrawBackgrounds(pixelClip);
}

void CGUIWndButton::DrawContent(const RECT& pixelClip)
{
    const bool enabled = !m_Disabled && IsEnabledInTree();
    if (enabled)
        CBlinkManager::GetInstance()->BlinkButton(this);
    const SGUIPointF scale = GetCachedScale();
    const RECT screen = GetScreenRect(false);
    CGUIScreen* guiScreen = CGUIScreen::GetInstance();
    if (m_Setting.m_IconGUID != -1) {
        const CGUIButtonSetting& s = m_Setting;
        // The icon's rectangle is in GUI units: the icon drawing turns it into
        // pixels, so scaling it here too would misplace it on a scaled GUI.
        SGUIRectF rect{static_cast<float>(screen.left) + static_cast<float>(s.m_IconInsets[0]) * scale.m_X,
                       static_cast<float>(screen.top) + static_cast<float>(s.m_IconInsets[1]) * scale.m_Y, 0.0f, 0.0f};
        // Stretched, the icon fills the button less its insets. Otherwise it keeps its own size
        // from the top left inset, and the right and bottom insets are not used.
        if (s.m_IconStretch) {
            rect.m_Right = static_cast<float>(screen.right) - static_cast<float>(s.m_IconInsets[2]) * scale.m_X;
            rect.m_Bottom = static_cast<float>(screen.bottom) - static_cast<float>(s.m_IconInsets[3]) * scale.m_Y;
        } else {
            const POINT size = GetIconManager()->GetIconSize(CIconKey{s.m_IconGUID, s.m_IconVariation});
            rect.m_Right = rect.m_Left + static_cast<float>(size.x) * scale.m_X;
            rect.m_Bottom = rect.m_Top + static_cast<float>(size.y) * scale.m_Y;
        }
        CIconDrawRecord record;
        record.m_GUID = s.m_IconGUID;
        record.m_Variation = s.m_IconVariation;
        // The two top bits of the variation carry the state: toggled adds 0x40 and hovered 0x80,
        // so variation 3 becomes 0xC3 with both. A variation that already has one of these bits is
        // drawn as it was set.
        if ((record.m_Variation & 0xC0) == 0) {
            if (m_Toggled)
                record.m_Variation += 0x40;
            if (IsHoverWindow() || m_Highlighted)
                record.m_Variation += 0x80;
        }
        record.m_Rect = rect;
        if (s.m_IconClip) {
            record.m_Clip = SGUIRectF{static_cast<float>(pixelClip.left), static_cast<float>(pixelClip.top),
                                      static_cast<float>(pixelClip.right), static_cast<float>(pixelClip.bottom)};
        } else {
            // Without clipping to the button the whole screen is the limit, so the icon may reach
            // beyond the button's edge.
            const float w = guiScreen != nullptr ? static_cast<float>(guiScreen->GetScreenWidth()) : 0.0f;
            const float h = guiScreen != nullptr ? static_cast<float>(guiScreen->GetScreenHeight()) : 0.0f;
            record.m_Clip = SGUIRectF{0.0f, 0.0f, w, h};
        }
        // The rectangle already contains the button's scale; this is an extra factor for the icon.
        // An icon scale of 1 gives exactly 1, while an icon scale of 3 at a button scale of 0.9
        // gives 0.8.
        record.m_Scale = SGUIPointF{1.0f + (scale.m_X - 1.0f) * (s.m_IconScale - 1.0f),
                                    1.0f + (scale.m_Y - 1.0f) * (s.m_IconScale - 1.0f)};
        record.m_Offset = rect.GetCenter();
        record.m_OverlayGUID = m_BackgroundLayout != nullptr ? m_BackgroundLayout->GetStencilIcon() : -1;
        record.m_Grey = !enabled;
        float alpha = GetCachedAlpha();
        if (alpha >= 1.0f)
            alpha = alpha * static_cast<float>(s.m_IconAlpha) / 255.0f;
        const uint32 colour = s.m_UseOwnIconColor ? static_cast<uint32>(s.m_OwnIconColor) : GetCachedColor();
        // The colour's own top byte is dropped and the alpha takes its place: 0.5 becomes 0x7F.
        record.m_Colour = (static_cast<uint32>(static_cast<int32>(alpha * 255.0f)) << 24) | (colour & 0xFFFFFFu);
        record.m_DrawFlag = 1;
        record.m_BlendMode = GetCachedColorOp();
        GetIconManager()->DrawIcon(record);
    }
    if (HasFlag(kFlagDrawText)) {
        // Only a real change marks the text for layout again.
        const CGUITextElementState* state = m_Text.GetState();
        uint32 flags = state != nullptr ? state->m_Format.m_Flags : 0;
        uint32 colour = state != nullptr ? state->m_Format.m_Color : 0;
        if (HasFlag(kFlagTextColorFollowsState)) {
            flags |= CTextFormat::kColorGiven;
            colour = m_CurrentTextColor;
        } else {
            flags &= ~CTextFormat::kColorGiven;
        }
        if (enabled)
            flags &= ~CTextFormat::kDisabledLook;
        else
            flags |= CTextFormat::kDisabledLook;
        // The values are compared through the read-only state because GetFormat clears the
        // processed flag: calling it on every frame would lay the text out on every frame.
        if (state == nullptr || flags != state->m_Format.m_Flags || colour != state->m_Format.m_Color) {
            CTextFormat& format = m_Text.GetFormat();
            format.m_Flags = flags;
            format.m_Color = colour;
        }
        m_Text.Render(GetClientRect(), pixelClip, GetCachedAlpha(), scale,
                      SGUIPointF{static_cast<float>(screen.left), static_cast<float>(screen.top)});
    }
    if (m_BackgroundLayout != nullptr && m_BackgroundValid) {
        const int32 current = m_BackgroundLayout->GetCurrent();
        // The lookup by name runs only when the background has changed. For a background named
        // normal it looks for Overlay_normal, and -1 records that there is none.
        if (current != m_OverlayKey) {
            m_OverlayKey = current;
            const std::string name = std::string("Overlay_") + m_BackgroundLayout->GetCurrentBackground().m_LayoutName;
            m_OverlayBackground = m_BackgroundLayout->FindBackground(name.c_str()) ? m_BackgroundLayout->GetCurrent() : -1;
            // FindBackground has moved the layout to the overlay, so the state's background is
            // selected again.
            m_BackgroundLayout->SelectBackground(current);
        }
        if (m_OverlayBackground != -1) {
            SetBackgroundIndex(m_OverlayBackground);
            // The base version is called on purpose: the button's own would run UpdateLook, which
            // would replace the overlay's index with the state's again.
            CGUIWnd::DrawBackgrounds(pixelClip);
            // Puts the state's background back, so the next frame compares against it and not
            // against the overlay.
            SetBackgroundIndex(current);
        }
    }
}
