/*
 * Turns stored font settings into a concrete font for the current screen and uses it to draw or
 * measure text. Both kinds of font are made lazily: drawing and measuring call Create first, which
 * returns at once when the wanted handle exists and otherwise derives the font values from the
 * screen through MakeLogFont. Invalidation just sets a flag; the next Create then releases both
 * fonts and builds the one asked for. A handle of 0 means absent, and releasing resets handles to
 * 0, so a release can be repeated.
 */
#include "gui/text/FontContainer.h"

#include "engine/base/ZQString.h"
#include "engine/services/MemoryLog.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIScreen.h"
#include "gui/managers/GFXManager.h"
#include "gui/text/FontMeasure.h"
#include "platform/WideString.h"

#include <algorithm>
#include <atomic>

namespace
{
// Init consults this flag, but Create does not, so a draw while it is off still makes the
// renderer's font.
std::atomic<bool> s_FontsAllowed{false};

constexpr BYTE kAnsiCharSet = 0;
constexpr BYTE kOutTTPrecision = 4;
constexpr BYTE kClipDefaultPrecision = 0;
constexpr BYTE kClearTypeQuality = 5;
constexpr BYTE kNonAntialiasedQuality = 3;
constexpr BYTE kDefaultPitch = 0;

// The value of the largest screen height at most the pixel height; false without one.
template <class T>
bool BestAtMost(const std::map<int32, T>& table, int32 pixelHeight, int32& height, T& value)
{
    // upper_bound finds the first key above the height, so the entry before it is the answer: with
    // keys 600, 768 and 1024, height 800 finds 1024 and steps back to 768. If begin() comes back,
    // the table is empty or starts above the height, and the outputs stay untouched.
    auto it = table.upper_bound(pixelHeight);
    if (it == table.begin())
        return false;
    --it;
    height = it->first;
    value = it->second;
    return true;
}
} // namespace

void CFontSettings::SetFaceName(const std::u16string& face)
{
    // Clearing the whole field first removes the tail of a longer earlier name and supplies the
    // terminating zero, which the copy does not write.
    std::fill(std::begin(m_FaceName), std::end(m_FaceName), 0);
    const size_t count = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
    std::copy(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(count), m_FaceName);
}

void SetFontsAllowed(bool allowed)
{
    s_FontsAllowed.store(allowed);
    // Switching off leaves existing fonts alone. Switching on recreates fonts on each call, even
    // if they were already allowed, and the flag is stored beforehand so that code reached from
    // there sees it set.
    if (!allowed)
        return;
    CGUICore* core = CGUICore::GetInstance();
    if (CGFXManager* manager = core != nullptr ? core->GetGFXManager() : nullptr)
        manager->RecreateFonts();
}

bool GetFontsAllowed()
{
    return s_FontsAllowed.load();
}

CFontContainer::~CFontContainer()
{
    // The handles are plain integers that free nothing themselves, so they are given back here.
    ReleaseFonts();
}

bool CFontContainer::Init(const CFontSettings& settings)
{
    m_Settings = settings;
    if (GetFontsAllowed())
        return Create(false);
    // With fonts off, true means just that the settings are stored; the renderer's font then comes
    // from a later Create, such as the one in DrawText.
    return true;
}

SGUIFontFormat CFontContainer::MakeRendererDescription(const CFontSettings& settings)
{
    SGUIFontFormat format;
    format.m_OutlineColor = settings.m_OutlineColor;
    format.m_ShadowColor = settings.m_ShadowColor;
    format.m_One = 1;
    format.m_ShadowOffsetX = settings.m_ShadowOffsetX;
    format.m_ShadowOffsetY = settings.m_ShadowOffsetY;
    // The bits become 0 or 1 instead of being copied, because kOutline is 0x100 and would vanish
    // in a byte.
    format.m_TextureFont = (settings.m_Flags & CFontSettings::kTextureFont) != 0 ? 1 : 0;
    format.m_Shadow = (settings.m_Flags & CFontSettings::kShadow) != 0 ? 1 : 0;
    format.m_Outline = (settings.m_Flags & CFontSettings::kOutline) != 0 ? 1 : 0;
    return format;
}

// Works from its arguments alone. For the size, a later step overrides an earlier one: the plain
// height, then the relative size, then the per-screen tables.
LOGFONTW CFontContainer::MakeLogFont(const CFontSettings& settings, int32 pixelWidth, int32 pixelHeight,
                                     int32 guiHeight, float aspect, bool scaling)
{
    // Width stays 0 without a relative size or a width table, which leaves the choice to GDI's
    // font mapper; m_Width counts in the relative case alone.
    int32 width = 0;
    int32 height = settings.m_Height;
    if ((settings.m_Flags & CFontSettings::kRelativeFontSize) != 0 && guiHeight != 0) {
        // Height 12 on 1080 pixels with a GUI height of 768 gives 12 * 1080 / 768 = 16, rounded
        // down. The product is formed in 64 bits so that it cannot overflow.
        height = static_cast<int32>(static_cast<int64>(height) * pixelHeight / guiHeight);
        // Width 6 with aspect 1.5, 1200 pixels across and a GUI height of 800 gives 6 / 1.5 * 1200
        // / 800 = 6. A zero aspect keeps width 0 instead of dividing by it.
        if (aspect != 0.0f)
            width = static_cast<int32>(static_cast<float>(settings.m_Width) / aspect * static_cast<float>(pixelWidth) /
                                       static_cast<float>(guiHeight));
    }
    int32 at = 0;
    int32 value = 0;
    // A table value belongs to its own screen height. With scaling it grows in proportion: an
    // entry of 12 for 768 becomes 1152 * 12 / 768 = 18 on 1152 pixels; without scaling it stays
    // 12. An entry for height 0 is used unscaled, as it cannot divide.
    if (BestAtMost(settings.m_Widths, pixelHeight, at, value))
        width = scaling && at != 0 ? static_cast<int32>(static_cast<int64>(pixelHeight) * value / at) : value;
    if (BestAtMost(settings.m_Heights, pixelHeight, at, value))
        height = scaling && at != 0 ? static_cast<int32>(static_cast<int64>(pixelHeight) * value / at) : value;

    LOGFONTW font;
    std::copy(std::begin(settings.m_FaceName), std::end(settings.m_FaceName), font.lfFaceName);
    std::u16string face;
    // A face of 32 characters or more does not fit the field: the settings' face stays.
    if (BestAtMost(settings.m_FaceNames, pixelHeight, at, face) && face.size() < static_cast<size_t>(LF_FACESIZE)) {
        // The settings' face is wiped first, since the copy brings no terminator; the length check
        // leaves at least one zero behind the name.
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), 0);
        std::copy(face.begin(), face.end(), font.lfFaceName);
    }

    int32 weight = settings.m_Weight;
    bool haveBest = false;
    int32 bestHeight = 0;
    // Unlike the size tables, this one also supplies a value when no entry fits the screen.
    for (const auto& [screenHeight, entryWeight] : settings.m_Weights) {
        if (screenHeight <= pixelHeight && (!haveBest || screenHeight > bestHeight)) {
            haveBest = true;
            bestHeight = screenHeight;
            weight = entryWeight;
        } else if (!haveBest) {
            // Nothing fits so far. Keys ascend, so the last entry wins if none ever fits: entries
            // 768 with 400 and 1024 with 700 give 700 on a 600 pixel screen, replacing m_Weight.
            weight = entryWeight;
        }
    }

    font.lfHeight = height;
    font.lfWidth = width;
    // Without kWeightGiven the chosen weight is dropped and 0 is passed, GDI's value for a default
    // weight.
    font.lfWeight = (settings.m_Flags & CFontSettings::kWeightGiven) != 0 ? weight : 0;
    font.lfItalic = (settings.m_Flags & CFontSettings::kItalic) != 0 ? 1 : 0;
    font.lfUnderline = (settings.m_Flags & CFontSettings::kUnderline) != 0 ? 1 : 0;
    font.lfStrikeOut = (settings.m_Flags & CFontSettings::kStrikeOut) != 0 ? 1 : 0;
    font.lfCharSet = kAnsiCharSet;
    font.lfOutPrecision = kOutTTPrecision;
    font.lfClipPrecision = kClipDefaultPrecision;
    font.lfQuality =
        (settings.m_Flags & CFontSettings::kAntialiasing) != 0 ? kClearTypeQuality : kNonAntialiasedQuality;
    font.lfPitchAndFamily = kDefaultPitch;
    return font;
}

bool CFontContainer::Create(bool measuring)
{
    // Stale fonts must go before the checks below, which would otherwise accept the old handles.
    // Both are released, though one is rebuilt now; the other follows when it is next asked for.
    if (m_Invalid)
        ReleaseFonts();
    if (measuring) {
        // Both handles are tested because an earlier attempt may have made the context and failed
        // at the font; that context is then reused.
        if (m_MeasuringDC != 0 && m_MeasuringFont != 0)
            return true;
        if (m_MeasuringDC == 0) {
            m_MeasuringDC = FontMeasure::CreateContext();
            if (m_MeasuringDC == 0)
                return false;
        }
    } else if (m_RendererFont != 0) {
        return true;
    }
    CMemoryLog::Instance().LogFootprint("Before create FontContainer", false);
    const CGUIScreen* screen = CGUIScreen::GetInstance();
    m_PixelWidth = screen->GetScreenWidth();
    m_PixelHeight = screen->GetScreenHeight();
    m_GUIHeight = screen->GetGUIHeight();
    m_Aspect = screen->GetAspectRatio();
    // Decides whether table sizes are stretched from their own screen height to the actual one.
    // Mode 2 does so just while the GUI is lower than the design height.
    const bool scaling =
        screen->GetScaleMode() == 1 || (screen->GetScaleMode() == 2 && m_GUIHeight < CGUIScreen::kDesignHeight);
    m_LastLogFont = MakeLogFont(m_Settings, m_PixelWidth, m_PixelHeight, m_GUIHeight, m_Aspect, scaling);
    if (measuring) {
        FontMeasure::SFontValues values;
        values.m_Height = m_LastLogFont.lfHeight;
        values.m_Width = m_LastLogFont.lfWidth;
        values.m_Weight = m_LastLogFont.lfWeight;
        values.m_Italic = m_LastLogFont.lfItalic;
        values.m_Underline = m_LastLogFont.lfUnderline;
        values.m_StrikeOut = m_LastLogFont.lfStrikeOut;
        values.m_CharSet = m_LastLogFont.lfCharSet;
        values.m_OutPrecision = m_LastLogFont.lfOutPrecision;
        values.m_ClipPrecision = m_LastLogFont.lfClipPrecision;
        values.m_Quality = m_LastLogFont.lfQuality;
        values.m_PitchAndFamily = m_LastLogFont.lfPitchAndFamily;
        std::copy(std::begin(m_LastLogFont.lfFaceName), std::end(m_LastLogFont.lfFaceName), values.m_FaceName);
        m_MeasuringFont = FontMeasure::CreateFont(values);
        if (m_MeasuringFont == 0)
            return false;
        // The replaced object is kept because ReleaseGDI has to select it back before the font can
        // be deleted.
        m_PreviousObject = FontMeasure::Select(m_MeasuringDC, m_MeasuringFont);
    } else {
        GUIRenderer* renderer = GetGUIRenderer();
        // A missing renderer counts as a failed creation; the handle stays 0, so the next call
        // tries again.
        m_RendererFont = renderer != nullptr ? renderer->CreateFont(m_LastLogFont, MakeRendererDescription(m_Settings)) : 0;
        if (m_RendererFont == 0)
            return false;
    }
    CMemoryLog::Instance().LogFootprint(("created Font " + m_Name).c_str(), false);
    return true;
}

void CFontContainer::ReleaseFonts()
{
    m_Invalid = false;
    if (m_RendererFont != 0) {
        // Without a renderer there is nobody to return the font to, and the handle is simply
        // forgotten.
        if (GUIRenderer* renderer = GetGUIRenderer())
            renderer->ReleaseFont(m_RendererFont);
        m_RendererFont = 0;
    }
    ReleaseGDI();
}

// False means that there was no context or that deleting it failed; the handles end up 0 in either
// case.
bool CFontContainer::ReleaseGDI()
{
    if (m_MeasuringDC == 0)
        return false;
    if (m_MeasuringFont != 0) {
        // GDI does not delete a font properly while it is selected into a context, so the earlier
        // object goes back in first.
        FontMeasure::Select(m_MeasuringDC, m_PreviousObject);
        FontMeasure::DeleteFont(m_MeasuringFont);
    }
    const bool deleted = FontMeasure::DeleteContext(m_MeasuringDC);
    m_MeasuringDC = 0;
    m_PreviousObject = 0;
    m_MeasuringFont = 0;
    return deleted;
}

SGUISize CFontContainer::GetTextExtent(const std::u16string& text)
{
    // Empty text answers before Create, so it makes no font.
    if (text.empty())
        return {};
    SGUISize size;
    // One repeat after the context was made anew; then the result stands.
    for (int32 attempt = 0; attempt < 2; ++attempt) {
        size = {};
        if (!Create(true))
            return {};
        int32 width = 0;
        int32 height = 0;
        // A failed measurement leaves the size at zero, which passes the width check below and so
        // is not repeated.
        if (FontMeasure::Measure(m_MeasuringDC, text, width, height)) {
            size = {width, height};
            // The outline adds one pixel on both sides of each UTF-16 unit and above and below the
            // line: five letters gain 10 in width and 2 in height.
            if ((m_Settings.m_Flags & CFontSettings::kOutline) != 0) {
                size.m_Height += 2;
                size.m_Width += 2 * static_cast<int32>(text.size());
            }
        }
        if (size.m_Width <= kMaxPlausibleWidth)
            break;
        // Dropping the context forces Create to build a new one. The second attempt keeps its
        // context, so a text that really is 5000 wide is measured twice and still answers 5000.
        if (attempt == 0)
            ReleaseGDI();
    }
    return size;
}

SGUISize CFontContainer::GetTextExtent(const WCHAR* text)
{
    // Null is treated as empty text.
    return GetTextExtent(std::u16string(text != nullptr ? text : u""));
}

SGUISize CFontContainer::GetTextExtentA(const char* text)
{
    return GetTextExtent(std::u16string(CZQStringW(text != nullptr ? text : "").GetString()));
}

bool CFontContainer::DrawText(const RECT& rect, const RECT& clip, const std::u16string& text, uint32 colour,
                              const SGUIPointF& offset, const SGUIPointF& scale)
{
    // Comes before the font check, so a draw that fails is stamped too.
    StampTime();
    if (!Create(false))
        return false;
    // Create succeeds on a font made earlier without looking at the renderer, so the renderer
    // needs its own check.
    GUIRenderer* renderer = GetGUIRenderer();
    if (renderer == nullptr)
        return false;
    renderer->DrawText(rect, text.c_str(), m_RendererFont, colour, clip, offset, scale);
    return true;
}

bool CFontContainer::DrawText(const RECT& rect, const RECT& clip, const WCHAR* text, uint32 colour,
                              const SGUIPointF& offset, const SGUIPointF& scale)
{
    return DrawText(rect, clip, std::u16string(text != nullptr ? text : u""), colour, offset, scale);
}

bool CFontContainer::DrawTextA(const RECT& rect, const RECT& clip, const char* text, uint32 colour,
                               const SGUIPointF& offset, const SGUIPointF& scale)
{
    return DrawText(rect, clip, std::u16string(CZQStringW(text != nullptr ? text : "").GetString()), colour, offset,
                    scale);
}
