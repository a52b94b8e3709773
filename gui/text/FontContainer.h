#pragma once
// A named GUI font: the settings the text engine read for it, and two fonts
// made from them on demand for the current screen: the renderer's font that
// draws, and a GDI font in a memory device context that measures. Shared by
// the GFX manager under the font's name.

#include "gui/definitions/GFXContainer.h"
#include "gui/definitions/GUIRenderer.h"

#include <map>
#include <string>

struct CFontSettings
{
    static constexpr uint32 kRelativeFontSize = 0x001;
    static constexpr uint32 kItalic = 0x002;
    static constexpr uint32 kUnderline = 0x004;
    static constexpr uint32 kStrikeOut = 0x008;
    static constexpr uint32 kWeightGiven = 0x010;
    static constexpr uint32 kTextureFont = 0x020;
    static constexpr uint32 kShadow = 0x040;
    static constexpr uint32 kDefaultColorGiven = 0x080;
    static constexpr uint32 kOutline = 0x100;
    static constexpr uint32 kAntialiasing = 0x200;

    uint32 m_Flags = 0;
    int32 m_Height = 0;
    int32 m_Width = 0;
    int32 m_Weight = 0;
    uint32 m_DefaultColor = 0;
    uint32 m_ShadowColor = 0;
    uint32 m_OutlineColor = 0;
    int32 m_ShadowOffsetX = 0;
    int32 m_ShadowOffsetY = 0;
    // At most 31 characters and the terminating zero.
    WCHAR m_FaceName[LF_FACESIZE] = {};
    // Per screen height in pixels.
    std::map<int32, int32> m_Heights;
    std::map<int32, int32> m_Widths;
    std::map<int32, std::u16string> m_FaceNames;
    std::map<int32, int32> m_Weights;

    void SetFaceName(const std::u16string& face);
};

class CFontContainer : public CGFXContainer
{
public:
    // A measurement wider than this is taken as the failure of a stale context.
    static constexpr int32 kMaxPlausibleWidth = 4000;

    CFontContainer() : CGFXContainer(kKindFont) {}
    ~CFontContainer() override;

    void Invalidate() override { m_Invalid = true; }
    void InvalidateOther() override { m_Invalid = true; }
    void Unload() override { ReleaseFonts(); }

    bool Init(const CFontSettings& settings);
    // Makes the measuring font (true) or the renderer's font (false) when it is missing.
    bool Create(bool measuring);
    void ReleaseFonts();
    bool ReleaseGDI();

    SGUISize GetTextExtent(const std::u16string& text);
    SGUISize GetTextExtent(const WCHAR* text);
    SGUISize GetTextExtentA(const char* text);
    bool DrawText(const RECT& rect, const RECT& clip, const std::u16string& text, uint32 colour,
                  const SGUIPointF& offset, const SGUIPointF& scale);
    bool DrawText(const RECT& rect, const RECT& clip, const WCHAR* text, uint32 colour, const SGUIPointF& offset,
                  const SGUIPointF& scale);
    bool DrawTextA(const RECT& rect, const RECT& clip, const char* text, uint32 colour, const SGUIPointF& offset,
                   const SGUIPointF& scale);

    const CFontSettings& GetSettings() const { return m_Settings; }
    uint32 GetRendererFont() const { return m_RendererFont; }
    bool HasMeasuringFont() const { return m_MeasuringFont != 0; }
    bool IsInvalid() const { return m_Invalid; }
    // The description of the last creation, as the renderer or GDI got it.
    const LOGFONTW& GetLastLogFont() const { return m_LastLogFont; }
    int32 GetPixelWidth() const { return m_PixelWidth; }
    int32 GetPixelHeight() const { return m_PixelHeight; }
    int32 GetGUIHeight() const { return m_GUIHeight; }
    float GetAspect() const { return m_Aspect; }

    // The renderer's font description: border and shadow colours, the constant
    // 1, the shadow offset, then the TextureFont, Shadow and Outline bytes.
    static SGUIFontFormat MakeRendererDescription(const CFontSettings& settings);
    // The creation values for the screen values (steps of the size, face and weight choice).
    static LOGFONTW MakeLogFont(const CFontSettings& settings, int32 pixelWidth, int32 pixelHeight, int32 guiHeight,
                                float aspect, bool scaling);

private:
    uint32 m_RendererFont = 0;
    CFontSettings m_Settings;
    int32 m_PixelWidth = 0;
    int32 m_PixelHeight = 0;
    int32 m_GUIHeight = 0;
    float m_Aspect = 0.0f;
    bool m_Invalid = false;
    uint32 m_MeasuringDC = 0;
    uint32 m_PreviousObject = 0;
    uint32 m_MeasuringFont = 0;
    LOGFONTW m_LastLogFont;
};

// While off (the start), new containers keep their settings without a renderer font.
void SetFontsAllowed(bool allowed);
bool GetFontsAllowed();
