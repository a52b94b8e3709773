/*
 * Wraps a D3DX 10 font for single-line text, with an optional shadow under it. Create replaces the
 * font held so far and leaves either a preloaded one or none, and DrawText does nothing until it
 * has succeeded. Each draw passes the caller's rectangle through the base's TransformRect and
 * turns ARGB colours into the floats D3DX takes.
 */
#include "render/resources/d3d10/Font10.h"

#include "render/device/Direct3D10.h"

#include <cstring>

C2DFont10::~C2DFont10()
{
    C2DFont10::ReleaseFont();
}

D3DXCOLOR C2DFont10::ToColour(uint32 argb)
{
    // Dividing by 255 maps a full byte to 1.0: 0xFF336699 gives red 0.2, green 0.4, blue 0.6 and
    // alpha 1.
    constexpr float kScale = 1.0f / 255.0f;
    return D3DXCOLOR {static_cast<float>((argb >> 16) & 0xFFu) * kScale, static_cast<float>((argb >> 8) & 0xFFu) * kScale,
                      static_cast<float>(argb & 0xFFu) * kScale, static_cast<float>((argb >> 24) & 0xFFu) * kScale};
}

int32 C2DFont10::Create(const SFontDescription& description)
{
    C2DFont::Create(description);
    // A second Create would otherwise overwrite m_pFont and leak its reference.
    ReleaseFont();
    auto* device10 = dynamic_cast<CDirect3D10*>(device);
    if (device10 == nullptr || device10->GetDevice() == nullptr)
        return 0;
    D3DX10_FONT_DESCW desc {};
    desc.Height = m_Description.Height;
    desc.Width = static_cast<UINT>(m_Description.Width);
    desc.Weight = static_cast<UINT>(m_Description.Weight);
    desc.MipLevels = 1;
    desc.Italic = m_Description.Italic;
    desc.CharSet = 0;
    desc.OutputPrecision = OUT_TT_PRECIS;
    desc.Quality = static_cast<BYTE>(m_Description.Quality & 0xFF);
    desc.PitchAndFamily = 0;
    std::memcpy(desc.FaceName, m_Description.FaceName, sizeof(desc.FaceName));
    // The copy may fill the whole array, and D3DX reads the name up to a terminator.
    desc.FaceName[LF_FACESIZE - 1] = 0;
    if (FAILED(D3DX10CreateFontIndirectW(device10->GetDevice(), &desc, &m_pFont)) || m_pFont == nullptr) {
        m_pFont = nullptr;
        return 0;
    }
    if (FAILED(m_pFont->PreloadCharacters(32, 255))) {
        ReleaseFont();
        return 0;
    }
    m_MeasureDC = m_pFont->GetDC();
    return 1;
}

int32 C2DFont10::ReleaseFont()
{
    if (m_pFont != nullptr)
        m_pFont->Release();
    m_pFont = nullptr;
    m_MeasureDC = 0;
    return 1;
}

int32 C2DFont10::DrawText(const WCHAR* text, const RECT& rect, uint32 colour, int32 screenSpace, float scaleX,
                          float scaleY)
{
    if (m_pFont == nullptr)
        return 0;
    RECT target = TransformRect(rect, screenSpace, scaleX, scaleY);
    if (target.left >= target.right || target.top >= target.bottom)
        return 0;
    if (HasShadow()) {
        RECT shadow = ShadowRect(target);
        m_pFont->DrawTextW(nullptr, text, -1, &shadow, DT_SINGLELINE, ToColour(ShadowColour()));
    }
    // The length -1 has D3DX read the text up to its terminator, so it must be null-terminated.
    m_pFont->DrawTextW(nullptr, text, -1, &target, DT_SINGLELINE, ToColour(colour));
    return 1;
}
