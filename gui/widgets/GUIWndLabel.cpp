/*
 * Shows a text, an icon or a picture, and handles links inside the text. The text element is laid
 * out by the text engine under a processed text id; clicks and mouse moves are turned into text
 * coordinates and tested against that id, and a click on a link is sent on as a notification.
 * Incoming notifications scroll the text or jump to an anchor. DrawContent loads the picture when
 * it is first needed and brings the text's colour and disabled look up to date before rendering,
 * so setters need only change state.
 */
#include "gui/widgets/GUIWndLabel.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/BackgroundLayout.h"
#include "gui/input/MousePointer.h"
#include "gui/managers/BlinkManager.h"
#include "gui/text/IconManager.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/WidgetDrawing.h"
#include "platform/WideString.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int32 kPointerNormal = 1;
constexpr int32 kPointerHyperlink = 2;

// Null until the core exists, so each user checks the result before asking about the text.
CTextEngine* TextEngine()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? core->GetTextEngine() : nullptr;
}

// Without a screen the rectangle comes back unscaled.
RECT ToPixels(RECT rect)
{
    if (CGUIScreen* screen = CGUIScreen::GetInstance()) {
        screen->GUIToScreen(rect.left, rect.top);
        screen->GUIToScreen(rect.right, rect.bottom);
    }
    return rect;
}

// Clamped so that the result fits the top byte after the callers' shift by 24; the fraction is cut
// off, so 0.5 gives 127 and 1.7 gives 255.
uint32 AlphaByte(float alpha) { return static_cast<uint32>(static_cast<int32>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)); }
} // namespace

CGUIWndLabel::CGUIWndLabel(const CGUIWndCreateParams& settings, const Params& params, CGUIWnd* parent)
    : CGUIWnd(settings, kWidgetType, (settings.m_Flags & CGUIWndCreateParams::kFlagHidden) == 0, nullptr),
      m_Setting(params)
{
    Init();
    RegisterWidget(parent);
}

CGUIWndLabel::CGUIWndLabel(const char* accessId) : CGUIWndLabel(CGUIWndCreateParams(accessId), Params{}, nullptr) {}

CGUIWndLabel::CGUIWndLabel(CConfigDocTemplate& doc) : CGUIWnd(CGUIWndCreateParams(), kWidgetType, true, nullptr)
{
    // Init comes before the read, so the text element has its owner before any definition value
    // arrives.
    Init();
    ReadDefinition(doc, false);
    SetBackground(m_Settings.m_Background);
    RegisterInElementMap();
}

CGUIWndLabel::~CGUIWndLabel()
{
    ReleasePicture();
    m_Text.Release();
}

void CGUIWndLabel::Init()
{
    SetDebugName("CGUIWndLabel");
    m_Text.SetOwner(this);
    m_ScrollOffset = POINT{0, 0};
    // Four times -1 stands for no link under the mouse.
    m_HyperlinkRect = RECT{-1, -1, -1, -1};
}

bool CGUIWndLabel::ReadDefinition(CConfigDocTemplate& doc, bool firstRead)
{
    if (!CGUIWnd::ReadDefinition(doc, firstRead))
        return false;
    m_Settings.m_WidgetType = kWidgetType;
    CGUILabelSetting& s = m_Setting;
    uint32& flags = m_Settings.m_Flags;
    ReadDefinitionFlag(doc, flags, "ENABLE_TEXT", kFlagEnableText);
    ReadDefinitionFlag(doc, flags, "ENABLE_TEXT_COLOR", kFlagEnableTextColor);
    ReadDefinitionFlag(doc, flags, "ENABLE_DISABLED_COLOR", kFlagEnableDisabledColor);
    ReadDefinitionFlag(doc, flags, "ENABLE_BACKGROUND_COLOR", kFlagEnableBackgroundColor);
    ReadDefinitionFlag(doc, flags, "ENABLE_PICTURE", kFlagEnablePicture);
    ReadDefinitionFlag(doc, flags, "ENABLE_PICTURE_STRETCH", kFlagEnablePictureStretch);
    ReadDefinitionString(doc, s.m_Picture, "PICTURE", CGUILabelSetting::kPictureSize);
    // The colour is copied out because drawing applies m_TextColor, not the text setting, when the
    // text colour flag is on.
    if (ReadTextSetting(doc, "TEXTSETTING", s.m_TextSetting))
        s.m_TextColor = s.m_TextSetting.m_Color;
    ReadDefinitionColor(doc, s.m_DisabledTextColor, "DISABLEDTEXTCOLOR");
    ReadDefinitionColor(doc, s.m_BackgroundColor, "BACKGROUNDCOLOR");
    ReadDefinitionInt(doc, s.m_IconGUID, "ICONGUID");
    ReadDefinitionByte(doc, s.m_IconStretch, "ICONSTRETCH");
    ReadDefinitionByte(doc, s.m_IconClip, "ICONCLIP");
    ReadDefinitionFloat(doc, s.m_IconScale, "ICONSCALE");
    CConfigNode* node = doc.GetCurrent();
    if (CConfigNode* space = doc.FindNode("ICONSPACE")) {
        doc.SetCurrent(space);
        // The space is stored as edges but read as position and size. From 2, 2, 34, 34 the width
        // and height are 32; if the reader changes only left to 10, the right edge becomes 42. The
        // unsigned arithmetic lets extreme values wrap instead of overflowing a signed integer.
        int32 left = s.m_IconSpace[0];
        int32 top = s.m_IconSpace[1];
        int32 width = static_cast<int32>(static_cast<uint32>(s.m_IconSpace[2]) - static_cast<uint32>(s.m_IconSpace[0]));
        int32 height = static_cast<int32>(static_cast<uint32>(s.m_IconSpace[3]) - static_cast<uint32>(s.m_IconSpace[1]));
        ReadDefinitionExtent(doc, left, top, width, height);
        s.m_IconSpace[0] = left;
        s.m_IconSpace[1] = top;
        s.m_IconSpace[2] = static_cast<int32>(static_cast<uint32>(left) + static_cast<uint32>(width));
        s.m_IconSpace[3] = static_cast<int32>(static_cast<uint32>(top) + static_cast<uint32>(height));
        // The caller's node is made current again, so that later reads do not look inside
        // ICONSPACE.
        doc.SetCurrent(node);
    }
    m_Settings.m_ToolTip.m_TextFormat.SetDefaultIconGUID(s.m_IconGUID);
    return true;
}

// --- Text -------------------------------------------------------------------------------------

void CGUIWndLabel::ResetParentScroll()
{
    if (CGUIWnd* parent = GetParent())
        parent->ResetScroll(false);
}

// Like the other text setters, this resets the parent's scrolling after the change, since the old
// position belonged to the old text.
void CGUIWndLabel::SetTextGUID(int32 guid, bool release)
{
    m_Text.SetTextGUID(guid, release);
    ResetParentScroll();
}

void CGUIWndLabel::SetText(const CZQStringW& text, bool release)
{
    m_Text.SetText(text, release);
    ResetParentScroll();
}

void CGUIWndLabel::SetTextA(const CZQString& text, bool release)
{
    m_Text.SetTextA(text, release);
    ResetParentScroll();
}

void CGUIWndLabel::SetNumber(int32 number)
{
    // Large enough for the longest int32: -2147483648 takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", number);
    SetTextA(CZQString(text), true);
}

void CGUIWndLabel::SetTextSetting(int32 textGuid, const char* fontName, bool resizeParent, bool autoUpdate,
                                  bool lineBreak, uint32 colour, int32 horizontal, int32 vertical)
{
    SetTextElementFormat(m_Text, textGuid, fontName, resizeParent, autoUpdate, lineBreak, colour, horizontal,
                         vertical);
}

void CGUIWndLabel::CopyText(const CGUITextElement& element)
{
    m_Text = element;
    // The label claims the element again after the assignment, so that the copy does not work for
    // the source's owner.
    m_Text.SetOwner(this);
}

void CGUIWndLabel::SetTextColor(uint32 colour)
{
    // Without the text colour flag the call is ignored. With it, both the setting and the format
    // change: drawing compares the format with the setting and would otherwise bring the old
    // colour back.
    if (!HasFlag(kFlagEnableTextColor))
        return;
    m_Setting.m_TextColor = colour;
    CTextFormat& format = m_Text.GetFormat();
    format.m_Color = colour;
    format.m_Flags |= CTextFormat::kColorGiven;
    m_Text.Invalidate(m_Text.IsAutoUpdate());
}

void CGUIWndLabel::SetIconSpace(int32 left, int32 top, int32 right, int32 bottom)
{
    m_Setting.m_IconSpace[0] = left;
    m_Setting.m_IconSpace[1] = top;
    m_Setting.m_IconSpace[2] = right;
    m_Setting.m_IconSpace[3] = bottom;
}

RECT CGUIWndLabel::GetIconSpace() const
{
    return RECT{m_Setting.m_IconSpace[0], m_Setting.m_IconSpace[1], m_Setting.m_IconSpace[2], m_Setting.m_IconSpace[3]};
}

void CGUIWndLabel::ReleasePicture()
{
    if (m_Texture != 0) {
        if (GUIRenderer* renderer = GetGUIRenderer())
            renderer->ReleaseTexture(m_Texture);
    }
    // Both fields are cleared even when no renderer is left to take the texture, so the next draw
    // starts with a fresh load.
    m_Texture = 0;
    m_LoadedPicture = CZQStringW();
}

void CGUIWndLabel::RefreshText()
{
    InvalidateText();
    CGUIWnd::RefreshText();
}

void CGUIWndLabel::SetTextFormat(const CTextFormat& format)
{
    m_Text.GetFormat() = format;
    InvalidateText();
}

// The element's own auto-update choice is passed back in, so invalidating does not change it.
void CGUIWndLabel::InvalidateText() { m_Text.Invalidate(m_Text.IsAutoUpdate()); }

void CGUIWndLabel::ApplyTextSetting() { ::ApplyTextSetting(m_Text, m_Setting.m_TextSetting); }

// --- Slots ------------------------------------------------------------------------------------

bool CGUIWndLabel::OnCreate()
{
    ApplyTextSetting();
    const std::string name = m_Settings.m_Background;
    if (!name.empty()) {
        SetBackground(name.c_str());
        SetBackgroundIndex(0);
    }
    return CGUIWnd::OnCreate();
}

bool CGUIWndLabel::OnHide()
{
    // The texture is not kept for a hidden label; DrawPicture loads it again when the label is
    // next drawn.
    ReleasePicture();
    return CGUIWnd::OnHide();
}

int32 CGUIWndLabel::GetMaxVerticalScroll() const
{
    CTextEngine* engine = TextEngine();
    const int32 id = m_Text.GetProcessedTextId();
    if (engine == nullptr || id < 0)
        return 0;
    // All in pixels: a text 500 high in a client area of 200 can scroll by 300, and a text that
    // fits gives 0.
    const int32 textHeight = engine->GetProcessedTextExtent(id).y;
    const RECT inner = const_cast<CGUIWndLabel*>(this)->GetPixelClientRect();
    return std::max(textHeight - (inner.bottom - inner.top), 0);
}

bool CGUIWndLabel::OnNotification(const int32* block)
{
    if (block == nullptr)
        return false;
    // A scroll block carries the new vertical offset in its third word.
    if (block[0] == kNotifyScroll) {
        m_ScrollOffset.y = block[2];
        return true;
    }
    if (block[0] != kNotifyAnchor)
        return false;
    // An anchor block holds a character count and then one character per word, the same layout
    // that OnLeftClick sends for a link.
    std::string text;
    for (int32 i = 0; i < block[1]; ++i)
        text += static_cast<char>(block[2 + i] & 0xFF);
    std::string anchor = text;
    // A leading positive number names a text to switch to, and what follows the '#' is the anchor
    // in it: "1234#top" loads text 1234 and looks for "top", "1234" only loads the text. For "top"
    // the conversion gives 0, so the whole string is an anchor in the present text.
    const long guid = std::strtol(text.c_str(), nullptr, 10);
    if (guid > 0) {
        SetTextGUID(static_cast<int32>(guid), true);
        const size_t hash = text.find('#');
        anchor = hash == std::string::npos ? std::string() : text.substr(hash + 1);
    }
    CTextEngine* engine = TextEngine();
    POINT point{0, 0};
    // The anchor's height is limited to the scroll range, so an anchor near the end does not
    // scroll past the text. An anchor that is not found leaves the offset alone.
    if (!anchor.empty() && engine != nullptr && engine->FindAnchor(m_Text.GetProcessedTextId(), anchor, point))
        m_ScrollOffset.y = std::clamp(static_cast<int32>(point.y), 0, GetMaxVerticalScroll());
    return true;
}

POINT CGUIWndLabel::TextPoint(const POINT& point)
{
    int32 x = point.x;
    int32 y = point.y;
    if (CGUIScreen* screen = CGUIScreen::GetInstance())
        screen->GUIToScreen(x, y);
    const RECT inner = GetPixelClientRect();
    // Scrolling is added because the text has moved up under the mouse: pixel y 50 in a client
    // area starting at 10, scrolled by 30, is line position 70 of the text.
    return POINT{x + m_ScrollOffset.x - inner.left, y + m_ScrollOffset.y - inner.top};
}

bool CGUIWndLabel::OnLeftClick(const POINT& point)
{
    m_HyperlinkRect = RECT{-1, -1, -1, -1};
    CTextEngine* engine = TextEngine();
    std::string target;
    int32 number = 0;
    // A negative id means there is no processed text to test.
    if (engine != nullptr && m_Text.GetProcessedTextId() >= 0 &&
        engine->HitTestHyperlink(m_Text.GetProcessedTextId(), TextPoint(point), target, number)) {
        // The target by value, one character a word: a queued delivery outlives the click.
        std::vector<int32> block{kNotifyHyperlink, static_cast<int32>(target.size())};
        // The cast through unsigned char keeps characters above 127 positive: 0xE9 is sent as 233,
        // not as a negative word.
        for (const char c : target)
            block.push_back(static_cast<unsigned char>(c));
        SendNotification(block.data());
    }
    // The base gets the click whether or not a link was hit, so the label's ordinary click
    // handling still runs.
    return CGUIWnd::OnLeftClick(point);
}

bool CGUIWndLabel::OnMouseExit()
{
    // Takes back what OnMouseMove may have left: the link rectangle, the link pointer and the
    // highlight.
    m_HyperlinkRect = RECT{-1, -1, -1, -1};
    CMousePointer::Instance().SetPointer(kPointerNormal);
    if (CTextEngine* engine = TextEngine(); engine != nullptr && m_Text.GetProcessedTextId() >= 0)
        engine->ResetHyperlinkHighlight(m_Text.GetProcessedTextId());
    return CGUIWnd::OnMouseExit();
}

bool CGUIWndLabel::OnMouseMove(const POINT& point)
{
    CTextEngine* engine = TextEngine();
    const int32 id = m_Text.GetProcessedTextId();
    std::string target;
    int32 number = 0;
    if (engine != nullptr && id >= 0 && engine->HitTestHyperlink(id, TextPoint(point), target, number)) {
        // The rectangle is looked up by the link's target, the highlight by its number; both come
        // from the same hit test.
        m_HyperlinkRect = engine->GetHyperlinkRect(id, target);
        CMousePointer::Instance().SetPointer(kPointerHyperlink);
        engine->HighlightHyperlink(id, number);
    } else {
        m_HyperlinkRect = RECT{-1, -1, -1, -1};
        // Away from a link the pointer comes from the settings, with a separate name for a label
        // disabled in the tree; an empty name means the normal pointer.
        const char* name = IsEnabledInTree() ? m_Settings.m_MousePointer : m_Settings.m_MousePointerDisabled;
        if (name[0] != '\0')
            CMousePointer::Instance().SetPointerByName(name);
        else
            CMousePointer::Instance().SetPointer(kPointerNormal);
        if (engine != nullptr && id >= 0)
            engine->ResetHyperlinkHighlight(id);
    }
    return CGUIWnd::OnMouseMove(point);
}

// --- Drawing ----------------------------------------------------------------------------------

void CGUIWndLabel::FitToPicture()
{
    // A requested fit waits until DrawPicture has loaded the texture, whose size it needs, and is
    // done once.
    if (m_FitToPicture == 0 || !HasFlag(kFlagEnablePicture) || m_Texture == 0)
        return;
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return;
    const SGUISize size = renderer->GetTextureInfo(m_Texture);
    const int32* e = m_Settings.m_Extent;
    float w = static_cast<float>(e[2] - e[0]);
    float h = static_cast<float>(e[3] - e[1]);
    if (size.m_Height == 0 || h == 0.0f)
        return;
    // Shrinks one side to the picture's proportions. For a 200 by 100 picture the ratio is 2: a
    // 100 by 100 label becomes 100 by 50, and a 300 by 100 label becomes 200 by 100.
    const float f = static_cast<float>(size.m_Width) / static_cast<float>(size.m_Height);
    const float oldWidth = w;
    if (w / h < f)
        h = w / f;
    else if (w / h > f)
        w = h * f;
    // With full width asked for, a narrowed label is scaled up again: 200 by 100 from an old width
    // of 300 gets the factor 1.5 and ends at 300 by 150.
    if (m_FullWidth != 0 && oldWidth > w && w > 0.0f) {
        const float factor = oldWidth / w;
        w = oldWidth;
        h *= factor;
        m_FullWidth = 0;
    }
    SetRect(e[0], e[1], e[0] + static_cast<int32>(w), e[1] + static_cast<int32>(h));
    m_FitToPicture = 0;
}

void CGUIWndLabel::DrawBackgrounds(const RECT& pixelClip)
{
    FitToPicture();
    if (m_BackgroundLayout != nullptr) {
        // Kept because the search can move the selection; a layout without the background for this
        // state stays on the one it had.
        const int32 current = m_BackgroundLayout->GetCurrent();
        if (!m_BackgroundLayout->FindBackground(IsEnabledInTree() ? "Normal" : "Normal+Disabled"))
            m_BackgroundLayout->SelectBackground(current);
    }
    CGUIWnd::DrawBackgrounds(pixelClip);
}

void CGUIWndLabel::DrawPicture(const CZQStringW& name, const RECT& pixelClip, bool stretch)
{
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return;
    CZQStringW path = name;
    // Done before the comparison below, because the loaded name is stored with forward slashes; a
    // name with backslashes would otherwise look new at every draw.
    for (int32 i = 0; i < path.GetLength(); ++i) {
        if (path.GetAt(i) == u'\\')
            path.SetAt(i, u'/');
    }
    if (m_Texture != 0 && !(m_LoadedPicture == path))
        ReleasePicture();
    // A load that yields 0 draws nothing and is tried again at the next draw.
    if (m_Texture == 0 && !path.IsEmpty()) {
        m_Texture = renderer->LoadTextureByPath(Platform::WideToLatin1(path.GetString()).c_str());
        m_LoadedPicture = path;
    }
    if (m_Texture == 0)
        return;
    RECT rect;
    if (stretch) {
        rect = GetPixelRect();
    } else {
        const SGUISize size = renderer->GetTextureInfo(m_Texture);
        const RECT inner = GetClientRect();
        // The picture's size counts as GUI units from the client corner, so it grows with the
        // screen: 64 wide becomes 96 pixels at a scale of 1.5.
        rect = ToPixels(RECT{inner.left, inner.top, inner.left + size.m_Width, inner.top + size.m_Height});
    }
    const float width = static_cast<float>(rect.right - rect.left);
    const float height = static_cast<float>(rect.bottom - rect.top);
    if (width <= 0.0f || height <= 0.0f)
        return;
    SGUIRectF uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Clipping cuts the rectangle and its texture coordinates together, so the visible part is not
    // squeezed; nothing is drawn when no part is left.
    if (!IsUnclipped() && !ClipTexturedRect(rect, uv, pixelClip))
        return;
    // White with the label's alpha keeps the picture's own colours: an alpha of 0.5 gives
    // 0x7FFFFFFF.
    renderer->DrawRect(rect, m_Texture, (AlphaByte(GetCachedAlpha()) << 24) | 0xFFFFFFu, uv, 0, 256);
}

void CGUIWndLabel::DrawIcon(const RECT& pixelClip)
{
    const CGUILabelSetting& s = m_Setting;
    const SGUIPointF scale = GUIToScreenScale();
    const RECT screenRect = GetPixelRect();
    SGUIRectF rect{static_cast<float>(screenRect.left) + static_cast<float>(s.m_IconSpace[0]) * scale.m_X,
                   static_cast<float>(screenRect.top) + static_cast<float>(s.m_IconSpace[1]) * scale.m_Y,
                   static_cast<float>(screenRect.right), static_cast<float>(screenRect.bottom)};
    // When stretched, the last two space values are distances from the right and bottom edges: at
    // scale 1, a label from 200 to 300 with 10 on both sides gets an icon from 210 to 290.
    // Otherwise the icon keeps its own size and these two values are not used.
    if (s.m_IconStretch != 0) {
        rect.m_Right -= static_cast<float>(s.m_IconSpace[2]) * scale.m_X;
        rect.m_Bottom -= static_cast<float>(s.m_IconSpace[3]) * scale.m_Y;
    } else {
        const POINT size = GetIconManager()->GetIconSize(CIconKey{s.m_IconGUID, s.m_IconVariation});
        rect.m_Right = rect.m_Left + static_cast<float>(size.x) * scale.m_X;
        rect.m_Bottom = rect.m_Top + static_cast<float>(size.y) * scale.m_Y;
    }
    // Laid out in pixels; the icon drawing takes GUI units and scales them once.
    if (scale.m_X > 0.0f && scale.m_Y > 0.0f)
        rect = SGUIRectF{rect.m_Left / scale.m_X, rect.m_Top / scale.m_Y, rect.m_Right / scale.m_X,
                         rect.m_Bottom / scale.m_Y};
    const bool enabled = IsEnabledInTree();
    CIconDrawRecord record;
    record.m_GUID = s.m_IconGUID;
    record.m_Variation = s.m_IconVariation;
    record.m_Rect = rect;
    if (s.m_IconClip != 0) {
        record.m_Clip = SGUIRectF{static_cast<float>(pixelClip.left), static_cast<float>(pixelClip.top),
                                  static_cast<float>(pixelClip.right), static_cast<float>(pixelClip.bottom)};
    } else {
        // Without icon clipping the icon may reach beyond the label, up to the edges of the
        // screen.
        const CGUIScreen* screen = CGUIScreen::GetInstance();
        record.m_Clip = SGUIRectF{0.0f, 0.0f, screen != nullptr ? static_cast<float>(screen->GetScreenWidth()) : 0.0f,
                                  screen != nullptr ? static_cast<float>(screen->GetScreenHeight()) : 0.0f};
    }
    record.m_Scale = SGUIPointF{1.0f + (scale.m_X - 1.0f) * (s.m_IconScale - 1.0f),
                                1.0f + (scale.m_Y - 1.0f) * (s.m_IconScale - 1.0f)};
    record.m_Offset = rect.GetCenter();
    record.m_OverlayGUID = m_BackgroundLayout != nullptr ? m_BackgroundLayout->GetStencilIcon() : -1;
    record.m_Grey = !enabled;
    record.m_DrawFlag = enabled ? 0 : 1;
    record.m_Colour = (AlphaByte(GetCachedAlpha()) << 24) | (GetCachedColor() & 0xFFFFFFu);
    record.m_BlendMode = GetCachedColorOp();
    GetIconManager()->DrawIcon(record);
}

void CGUIWndLabel::DrawContent(const RECT& pixelClip)
{
    CBlinkManager::GetInstance()->BlinkLabel(this);
    GUIRenderer* renderer = GetGUIRenderer();
    if (HasFlag(kFlagEnableBackgroundColor) && renderer != nullptr) {
        // Only the lower three bytes of the setting are used; its alpha is replaced by the label's
        // current one.
        const uint32 colour = (AlphaByte(GetCachedAlpha()) << 24) | (m_Setting.m_BackgroundColor & 0xFFFFFFu);
        renderer->DrawRectInt(pixelClip, 0, colour, SGUIRectF{0.0f, 0.0f, 1.0f, 1.0f}, 0, 256);
    }
    if (HasFlag(kFlagEnablePicture)) {
        // A picture set at run time wins over the one in the settings. A label in picture mode
        // ends here, so neither its icon nor its text is drawn.
        DrawPicture(m_RuntimePicture.IsEmpty() ? CZQStringW(m_Setting.m_Picture) : m_RuntimePicture, pixelClip,
                    HasFlag(kFlagEnablePictureStretch));
        return;
    }
    if (m_Setting.m_IconGUID != -1)
        DrawIcon(pixelClip);
    if (!m_Text.HasText())
        return;
    const bool enabled = IsEnabledInTree();
    const CGUITextElementState* state = m_Text.GetState();
    // Does nothing when the format already has this colour, because invalidating at every draw
    // would have the text processed again each time.
    const auto colourText = [&](uint32 colour) {
        if (state != nullptr && (state->m_Format.m_Flags & CTextFormat::kColorGiven) != 0 &&
            state->m_Format.m_Color == colour)
            return;
        CTextFormat& format = m_Text.GetFormat();
        format.m_Color = colour;
        format.m_Flags |= CTextFormat::kColorGiven;
        m_Text.Invalidate(m_Text.IsAutoUpdate());
    };
    // With neither flag set for the present state, the text keeps the colour its format has.
    if (enabled && HasFlag(kFlagEnableTextColor))
        colourText(m_Setting.m_TextColor);
    else if (!enabled && HasFlag(kFlagEnableDisabledColor))
        colourText(m_Setting.m_DisabledTextColor);
    // The flag is written only when it disagrees with the enabled state, or when there is no state
    // yet to compare with.
    if (state == nullptr || ((state->m_Format.m_Flags & CTextFormat::kDisabledLook) != 0) != !enabled)
        m_Text.SetFormatFlag(CTextFormat::kDisabledLook, !enabled);
    m_Text.SetOwner(this);
    const RECT outer = GetScreenRect(false);
    m_Text.Render(GetClientRect(), pixelClip, GetCachedAlpha(), GetCachedScale(),
                  SGUIPointF{static_cast<float>(outer.left), static_cast<float>(outer.top)});
}
