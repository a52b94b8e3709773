#pragma once
// A button: a window that reacts to clicks, shows a background per state,
// an optional icon, text and overlay, and can toggle within a group (radio).

#include "gui/core/GUIWnd.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/widgets/GUITextElement.h"

class CConfigDocTemplate;

// The button's own settings; copied as a whole.
struct CGUIButtonSetting
{
    uint32 m_DisabledTextColor = 0xFFB0B0B0u;
    // Without their keys both follow the text setting's colour (see ReadDefinition).
    uint32 m_MouseOverTextColor = 0xFF000000u;
    uint32 m_PressedTextColor = 0xFF000000u;
    int32 m_OwnIconColor = -1;
    CGUIToolTipSetting m_NormalToolTip;
    CGUIToolTipSetting m_DisabledToolTip;
    CGUIToolTipSetting m_PressedToolTip;
    CGUITextSetting m_TextSetting;
    int32 m_SoundClick = -1;
    int32 m_SoundRightClick = -1;
    int32 m_SoundClickOff = -1;
    int32 m_SoundClickDisabled = -1;
    int32 m_SoundDrag = -1;
    int32 m_SoundDropOK = -1;
    int32 m_SoundDropFail = -1;
    int32 m_IconGUID = -1;
    int32 m_IconVariation = 0;
    uint16 m_IconAlpha = 255;
    int32 m_IconInsets[4] = {0, 0, 0, 0};
    bool m_IconStretch = false;
    bool m_IconClip = true;
    float m_IconScale = 1.0f;
    bool m_UseOwnIconColor = false;
};

class CGUIWndButton : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 2;
    using Params = CGUIButtonSetting;

    // Bits of the window flags word.
    static constexpr uint32 kFlagDrawText = 0x1;
    static constexpr uint32 kFlagTextColorFollowsState = 0x2;
    static constexpr uint32 kFlagDraggable = 0x4;
    static constexpr uint32 kFlagShowGhost = 0x8;
    static constexpr uint32 kFlagToggleButton = 0x80;
    static constexpr uint32 kFlagCheckEscape = 0x10000;
    static constexpr uint32 kFlagCheckEnter = 0x20000;

    enum EState : int32
    {
        kNormal = 0,
        kNormalPressed,
        kNormalDisabled,
        kNormalHover,
        kChecked,
        kCheckedPressed,
        kCheckedDisabled,
        kCheckedHover,
        kKeyboardFocus,
        kStateCount
    };
    static const char* const kStateNames[kStateCount];

    CGUIWndButton(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndButton(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndButton(CConfigDocTemplate& doc);
    ~CGUIWndButton() override;

    int32 GetDisabledClickSound() const { return m_Setting.m_SoundClickDisabled; }
    const CGUIButtonSetting& GetButtonSetting() const { return m_Setting; }

    // --- Window slots -------------------------------------------------------------------
    void RefreshText() override;
    bool OnLeftClick(const POINT& point) override;
    bool OnRightClick(const POINT& point) override;
    bool OnLeftButtonDown(const POINT& point) override;
    bool OnLeftButtonUp(const POINT& point) override;
    bool OnMouseEnter() override;
    bool OnMouseExit() override;
    bool OnMouseMove(const POINT& point) override;
    bool OnCreate() override;
    bool OnNotification(const int32* block) override;
    void DrawContent(const RECT& pixelClip) override;
    void DrawBackgrounds(const RECT& pixelClip) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;
    void SetEnabled(bool enabled) override;
    bool SetBackground(const char* name) override;
    void SetBackgroundLayout(CBackgroundLayout* layout) override;
    const CGUIToolTipSetting& GetToolTipSetting() const override;
    void SetToolTipFormatValue(int32 value) override;
    void SetToolTipFormatValueB(int32 value) override;
    void ComputeScale() override;

    // The icon GUID of the three state tool tips.
    virtual void SetStateToolTipIcon(int32 guid);
    virtual void SetOwnIconColor(int32 colour) { m_Setting.m_OwnIconColor = colour; }
    void ApplyTextSetting() override;

    // --- The button's own slots ---------------------------------------------------------
    virtual bool OnLeftClickToggled(const POINT& point);
    virtual bool OnRightClickToggled(const POINT& point);
    virtual bool OnLeftButtonUpToggled(const POINT& point);
    virtual bool OnLeftButtonDownToggled(const POINT& point);
    virtual bool OnMouseExitToggled();
    virtual bool OnMouseEnterToggled();
    virtual bool OnMouseMoveToggled(const POINT& point);
    virtual bool OnLeftClickNormal(const POINT& point);
    virtual bool OnRightClickNormal(const POINT& point);
    virtual bool OnLeftButtonUpNormal(const POINT& point);
    virtual bool OnLeftButtonDownNormal(const POINT& point);
    virtual bool OnMouseExitNormal();
    virtual bool OnMouseEnterNormal();
    virtual bool OnMouseMoveNormal(const POINT& point);
    virtual bool OnSetToggled();
    virtual bool OnUnsetToggled();
    // state 0 all, 1 disabled, 2 pressed, 3 normal (see the .cpp for the rule).
    virtual void SetStateToolTipSetting(const CGUIToolTipSetting& setting, int32 state);

    // --- Other operations ---------------------------------------------------------------
    void SetToggled(bool value, bool radio);
    // The icon's alpha, 0 to 255 (tab rows dim the tabs not selected).
    void SetIconAlpha(uint16 alpha) { m_Setting.m_IconAlpha = alpha; }
    // Adds bits of the window flags word (a list box's row buttons).
    void AddButtonFlags(uint32 flags) { SetFlag(flags, true); }
    void RemoveButtonFlags(uint32 flags) { SetFlag(flags, false); }
    bool IsToggled() const { return m_Toggled; }
    bool IsToggleButton() const { return HasFlag(kFlagToggleButton); }
    void SetIconGUID(int32 guid, bool withToolTips);
    int32 GetIconGUID() const { return m_Setting.m_IconGUID; }
    void SetIconVariation(int32 variation) { m_Setting.m_IconVariation = variation; }
    void SetIconStretch(bool on) { m_Setting.m_IconStretch = on; }
    void SetStateToolTip(int32 baseGuid, int32 state, int32 number);
    void StoreStateToolTip(int32 guid, int32 state, int32 number);
    // The text GUID of a state's tool tip: 1 disabled, 2 pressed, else normal.
    int32 GetStateToolTipGUID(int32 state) const
    {
        if (state == 1)
            return m_Setting.m_DisabledToolTip.m_TextGUID;
        if (state == 2)
            return m_Setting.m_PressedToolTip.m_TextGUID;
        return m_Setting.m_NormalToolTip.m_TextGUID;
    }
    void SetIconInsets(int32 left, int32 top, int32 right, int32 bottom);
    RECT GetIconInsets() const;
    void SetUseOwnIconColor(bool on) { m_Setting.m_UseOwnIconColor = on; }
    void SetHighlighted(bool on);
    bool IsHighlighted() const { return m_Highlighted; }
    void SetTextColored(const CZQStringW& text, uint32 colour);
    void SetGhost(bool on) { m_Ghost = on; }
    int32 GetTextGUID() const { return m_Text.GetTextGUID(); }
    uint32 GetTextColor() const { return m_Setting.m_TextSetting.m_Color; }
    uint32 GetMouseOverTextColor() const { return m_Setting.m_MouseOverTextColor; }
    uint32 GetPressedTextColor() const { return m_Setting.m_PressedTextColor; }
    uint32 GetCurrentTextColor() const { return m_CurrentTextColor; }
    int32 GetStateBackground(int32 state) const { return m_StateBackgrounds[state]; }
    SGUIPointF GetClickScale() const { return m_ClickScale; }
    CGUITextElement& GetTextElement() { return m_Text; }
    // Chooses the background, text colour and tool tip of the current state.
    void UpdateLook();

protected:
    // For derived widgets: their constructor registers the whole window.
    CGUIWndButton(const CGUIWndCreateParams& settings, int32 widgetType, CGUIWnd* parent);

private:
    void Init();
    void RebuildStateTable();
    void ResolveStateToolTips();
    void PlaySoundGUID(int32 guid) const;
    void StepClickAnimation();
    bool CheckEscapeOrEnter(uint32 flag);
    bool IsHovered() const;
    bool FireVariant(const char* toggledName, const char* normalName, bool toggled, const POINT& point);

    uint8 m_StateBackgrounds[kStateCount] = {};
    CGUIButtonSetting m_Setting;
    bool m_Toggled = false;
    bool m_Highlighted = false;
    uint32 m_CurrentTextColor = 0;
    int32 m_OverlayBackground = -1;
    int32 m_OverlayKey = -1;
    CGUITextElement m_Text;
    uint32 m_LastClickTime = 0;
    SGUIPointF m_ClickScale{1.0f, 1.0f};
    bool m_Disabled = false;
    bool m_Ghost = false;
};
