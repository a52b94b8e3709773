/*
 * Builds a D3DX font from the description and draws single-line text with it, optionally over a
 * shadow. Create releases the previous font before making the new one, and m_MeasureDC is valid
 * just as long as that font. Device loss and reset are passed on to the D3DX object, which
 * survives both.
 */
#include "render/resources/d3d9/Font9.h"

#include "render/device/Direct3D9.h"

#include <cstring>

C2DFont9::~C2DFont9()
{
    C2DFont9::ReleaseFont();
}

void C2DFont9::OnLostDevice()
{
    if (m_pFont != nullptr)
        m_pFont->OnLostDevice();
}

void C2DFont9::OnResetDevice()
{
    if (m_pFont != nullptr)
        m_pFont->OnResetDevice();
}

int32 C2DFont9::Create(const SFontDescription& description)
{
    C2DFont::Create(description);
    ReleaseFont();
    auto* device9 = dynamic_cast<CDirect3D9*>(device);
    if (device9 == nullptr || device9->GetDevice() == nullptr)
        return 0;
    D3DXFONT_DESCW desc {};
    desc.Height = m_Description.Height;
    desc.Width = static_cast<UINT>(m_Description.Width);
    desc.Weight = static_cast<UINT>(m_Description.Weight);
    desc.MipLevels = 1;
    desc.Italic = m_Description.Italic & 0xFF;
    desc.CharSet = 0;
    desc.OutputPrecision = OUT_TT_PRECIS;
    desc.Quality = static_cast<BYTE>(m_Description.Quality & 0xFF);
    desc.PitchAndFamily = 0;
    // Copies the whole fixed array of LF_FACESIZE characters, then forces the last one to null, so
    // a name that fills the array still ends.
    std::memcpy(desc.FaceName, m_Description.FaceName, sizeof(desc.FaceName));
    desc.FaceName[LF_FACESIZE - 1] = 0;
    if (FAILED(D3DXCreateFontIndirectW(device9->GetDevice(), &desc, &m_pFont)) || m_pFont == nullptr) {
        m_pFont = nullptr;
        return 0;
    }
    if (FAILED(m_pFont->PreloadCharacters(32, 255))) {
        ReleaseFont();
        return 0;
    }
    // The device context belongs to the D3DX font, which is why ReleaseFont merely zeroes the
    // handle after releasing the font.
    m_MeasureDC = m_pFont->GetDC();
    return m_MeasureDC != 0 ? 1 : 0;
}

int32 C2DFont9::ReleaseFont()
{
    if (m_pFont != nullptr)
        m_pFont->Release();
    m_pFont = nullptr;
    m_MeasureDC = 0;
    return 1;
}

int32 C2DFont9::DrawText(const WCHAR* text, const RECT& rect, uint32 colour, int32 screenSpace, float scaleX,
                         float scaleY)
{
    if (m_pFont == nullptr)
        return 0;
    RECT target = TransformRect(rect, screenSpace, scaleX, scaleY);
    if (target.left >= target.right || target.top >= target.bottom)
        return 0;
    if (HasShadow()) {
        RECT shadow = ShadowRect(target);
        // The count of -1 makes D3DX read up to the terminating null. Text is clipped to the
        // rectangle, as DT_NOCLIP is not given.
        m_pFont->DrawTextW(nullptr, text, -1, &shadow, DT_SINGLELINE, ShadowColour());
    }
    m_pFont->DrawTextW(nullptr, text, -1, &target, DT_SINGLELINE, colour);
    return 1;
}
