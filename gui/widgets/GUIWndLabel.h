#pragma once
// A label: a window that shows a text, a picture or an icon, optionally on
// a plain coloured background. Hyperlinks in its text change the pointer
// while hovered and are reported to the listeners when clicked.

#include "engine/base/ZQString.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/DefinitionReaders.h"
#include "gui/widgets/GUITextElement.h"

class CConfigDocTemplate;

// The label's own settings; copied as a whole.
struct CGUILabelSetting
{
    static constexpr size_t kPictureSize = 260;

    uint32 m_TextColor = 0xFFFFFFu;
    uint32 m_BackgroundColor = 0xFFFFFFu;
    uint32 m_DisabledTextColor = 0xFFB0B0B0u;
    CGUITextSetting m_TextSetting;
    char m_Picture[kPictureSize] = {};
    int32 m_IconGUID = -1;
    int32 m_IconVariation = 0;
    int32 m_IconSpace[4] = {0, 0, 0, 0};
    uint8 m_IconStretch = 0;
    uint8 m_IconClip = 1;
    float m_IconScale = 1.0f;
};

class CGUIWndLabel : public CGUIWnd
{
public:
    static constexpr int32 kWidgetType = 1;
    using Params = CGUILabelSetting;

    static constexpr uint32 kFlagEnableText = 0x02;
    static constexpr uint32 kFlagEnableTextColor = 0x08;
    static constexpr uint32 kFlagEnableDisabledColor = 0x10;
    static constexpr uint32 kFlagEnableBackgroundColor = 0x20;
    static constexpr uint32 kFlagEnablePicture = 0x40;
    static constexpr uint32 kFlagEnablePictureStretch = 0x80;

    static constexpr int32 kNotifyScroll = 320;
    static constexpr int32 kNotifyAnchor = 387;
    // Carries the clicked link's target, one character per word.
    static constexpr int32 kNotifyHyperlink = 1000;

    CGUIWndLabel(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent);
    // Default settings under the access id.
    explicit CGUIWndLabel(const char* accessId);
    // From the document's current definition node.
    explicit CGUIWndLabel(CConfigDocTemplate& doc);
    ~CGUIWndLabel() override;

    // Each resets the parent's scroll position.
    void SetTextGUID(int32 guid, bool release);
    void SetText(const CZQStringW& text, bool release);
    void SetTextA(const CZQString& text, bool release);
    void SetNumber(int32 number);
    // The background colour as the label's alternative look, such as a stock at its limit.
    void SetAlternativeLook(bool on) { SetFlag(kFlagEnableBackgroundColor, on); }
    bool HasAlternativeLook() const { return HasFlag(kFlagEnableBackgroundColor); }
    int32 GetTextGUID() const { return m_Text.GetTextGUID(); }
    void SetTextSetting(int32 textGuid, const char* fontName, bool resizeParent, bool autoUpdate, bool lineBreak,
                        uint32 colour, int32 horizontal, int32 vertical);
    void CopyText(const CGUITextElement& element);
    void SetTextColor(uint32 colour);
    uint32 GetTextColor() const { return m_Setting.m_TextColor; }
    void SetFormatGUID(int32 guid) { m_Text.SetFormatGUID(guid); }
    void AppendText(const WCHAR* text) { m_Text.AppendText(text); }
    void SetPicture(const CZQStringW& name) { m_RuntimePicture = name; }
    const CZQStringW& GetPicture() const { return m_RuntimePicture; }
    void SetIconGUID(int32 guid) { m_Setting.m_IconGUID = guid; }
    void SetIconVariation(int32 variation) { m_Setting.m_IconVariation = variation; }
    int32 GetIconGUID() const { return m_Setting.m_IconGUID; }
    void SetIconSpace(int32 left, int32 top, int32 right, int32 bottom);
    RECT GetIconSpace() const;
    void ReleasePicture();
    void SetFitToPicture(bool fit, bool fullWidth)
    {
        m_FitToPicture = fit ? 1 : 0;
        m_FullWidth = fullWidth ? 1 : 0;
    }
    const CGUILabelSetting& GetLabelSetting() const { return m_Setting; }
    CGUITextElement& GetTextElement() { return m_Text; }
    POINT GetScrollOffset() const { return m_ScrollOffset; }
    int32 GetMaxVerticalScroll() const;
    const RECT& GetHyperlinkRect() const { return m_HyperlinkRect; }
    uint32 GetPictureTexture() const { return m_Texture; }

    void RefreshText() override;
    void ApplyTextSetting() override;
    void InvalidateText() override;
    // The text format of the label's text (its parameters and GUID).
    void SetTextFormat(const CTextFormat& format);
    bool OnLeftClick(const POINT& point) override;
    bool OnMouseExit() override;
    bool OnMouseMove(const POINT& point) override;
    bool OnCreate() override;
    bool OnHide() override;
    bool OnNotification(const int32* block) override;
    void DrawContent(const RECT& pixelClip) override;
    void DrawBackgrounds(const RECT& pixelClip) override;
    bool ReadDefinition(CConfigDocTemplate& doc, bool firstRead) override;
    using CGUIWnd::ReadDefinition;

private:
    void Init();
    void ResetParentScroll();
    // The point in pixels relative to the inner rectangle, scrolled.
    POINT TextPoint(const POINT& point);
    void DrawPicture(const CZQStringW& name, const RECT& pixelClip, bool stretch);
    void DrawIcon(const RECT& pixelClip);
    // Shrinks the window to the picture's aspect ratio once asked.
    void FitToPicture();

    uint32 m_Texture = 0;
    CZQStringW m_LoadedPicture;
    uint8 m_FitToPicture = 0;
    uint8 m_FullWidth = 0;
    CGUILabelSetting m_Setting;
    POINT m_ScrollOffset{0, 0};
    RECT m_HyperlinkRect{-1, -1, -1, -1};
    CGUITextElement m_Text;
    CZQStringW m_RuntimePicture;
};
