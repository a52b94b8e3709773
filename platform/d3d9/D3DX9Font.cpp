/*
 * Draws, measures and preloads text through a font object that joins a device to a font core,
 * which does the glyph work. Both create functions end in the indirect one, which builds the core
 * first and then the object around it. A draw settles its arguments, returns early if it only
 * measures, and otherwise binds the device's draw target and hands it to the core with the
 * viewport. Between OnLostDevice and OnResetDevice nothing is drawn.
 */
#include "platform/d3d9/D3DX9Font.h"

#include "platform/WideString.h"
#include "platform/d3d9/D3D9Internal.h"
#include "platform/d3dx/FontCore.h"

#include <algorithm>

namespace D3D9Front
{
namespace
{

class CFont9 final : public ID3DXFont, public CDefaultPoolObject
{
public:
    CFont9(CDevice9& device, const D3DXFONT_DESCW& desc, std::unique_ptr<Platform::D3DX::CFontCore> core)
        : CDefaultPoolObject(device.GetCore(), true), m_Device(device), m_Desc(desc), m_Font(std::move(core))
    {
        // Held until the destructor, so the device outlives the font and the plain reference to it
        // stays valid.
        m_Device.AddRef();
    }
    ~CFont9() override
    {
        // The GPU storage goes on the thread that holds the context.
        if (Core().m_Alive)
            m_Device.Enter();
        // The core goes before the device reference, which may be the last one keeping the device
        // alive.
        m_Font.reset();
        m_Device.Release();
    }

    ULONG AddRef() override { return AddApplicationRef(); }
    ULONG Release() override { return ReleaseApplicationRef(); }
    void DropStorage() override { m_Font->DropGpu(); }
    // An application that still holds the font has to call OnLostDevice before a reset, or the
    // font blocks it.
    bool BlocksReset() const override { return GetApplicationRefs() > 0 && !m_Lost; }

    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        m_Device.AddRef();
        *device = &m_Device;
        return S_OK;
    }

    HRESULT GetDescW(D3DXFONT_DESCW* desc) override
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = m_Desc;
        return S_OK;
    }

    HDC GetDC() override { return m_Font->GetDC(); }

    HRESULT PreloadCharacters(UINT first, UINT last) override
    {
        if (last < first)
            return D3DERR_INVALIDCALL;
        m_Font->Preload(first, last);
        return S_OK;
    }

    HRESULT PreloadTextW(const WCHAR* text, INT count) override
    {
        if (!text || count < -1)
            return D3DERR_INVALIDCALL;
        m_Font->PreloadText(text, count);
        return S_OK;
    }

    INT DrawTextW(ID3DXSprite* sprite, const WCHAR* text, INT count, RECT* rect, DWORD format,
                  D3DCOLOR colour) override
    {
        // The error code is returned as the text height would be, so callers see a negative number
        // here and 0 when nothing is drawn.
        if (sprite)
            return INT(D3DERR_INVALIDCALL);
        if (!text || count == 0 || count < -1 || (count == -1 && text[0] == 0))
            return 0;
        // No rectangle draws at the origin unclipped.
        RECT origin{0, 0, 0, 0};
        if (!rect) {
            rect = &origin;
            format |= DT_NOCLIP;
        }
        // The colour is packed as ARGB and the core gets RGBA from 0 to 1: 0x80FF0000 becomes red
        // 1, green 0, blue 0 and alpha 128 / 255, about 0.5.
        const float rgba[4] = {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                               float(colour & 0xFF) / 255.0f, float((colour >> 24) & 0xFF) / 255.0f};
        // Measuring needs no target, so it comes before the scene and loss checks and works
        // outside a scene too.
        if (format & DT_CALCRECT)
            return m_Font->Draw(nullptr, text, count, *rect, format, rgba);
        if (!(format & DT_NOCLIP) && IsRectEmpty(rect))
            return 0;
        if (!Core().m_Alive || !m_Device.Enter() || !m_Device.IsInScene() || Core().m_Lost || m_Lost)
            return 0;
        HRESULT result = S_OK;
        const CFramebuffer* framebuffer = m_Device.BindDrawTarget(result);
        if (!framebuffer || !framebuffer->HasColour())
            return 0;
        const D3DVIEWPORT9& viewport = m_Device.Viewport();
        Platform::D3DX::SFontTarget target;
        target.m_Context = Core().m_Context.get();
        target.m_Framebuffer = framebuffer;
        target.m_Front = EFront::D3D9;
        target.m_Centres = EPixelCentres::D3D9;
        target.m_ViewportX = float(viewport.X);
        target.m_ViewportY = float(viewport.Y);
        target.m_ViewportWidth = float(viewport.Width);
        target.m_ViewportHeight = float(viewport.Height);
        return m_Font->Draw(&target, text, count, *rect, format, rgba);
    }

    // Repeated calls do nothing more. The flag is set even if the device cannot be entered, so the
    // font stops blocking a reset either way.
    HRESULT OnLostDevice() override
    {
        if (!m_Lost) {
            m_Lost = true;
            if (Core().m_Alive && m_Device.Enter())
                m_Font->DropGpu();
        }
        return S_OK;
    }

    HRESULT OnResetDevice() override
    {
        m_Lost = false;
        return S_OK;
    }

private:
    CDevice9& m_Device;
    D3DXFONT_DESCW m_Desc;
    std::unique_ptr<Platform::D3DX::CFontCore> m_Font;
    bool m_Lost = false;
};

} // namespace
} // namespace D3D9Front

HRESULT D3DXCreateFontIndirectW(IDirect3DDevice9* device, const D3DXFONT_DESCW* desc, ID3DXFont** font)
{
    using namespace D3D9Front;
    // Cleared before the checks, so every failure leaves null.
    if (font)
        *font = nullptr;
    CDevice9* own = dynamic_cast<CDevice9*>(device);
    if (!own || !desc || !font || !own->Enter())
        return D3DERR_INVALIDCALL;
    D3DXFONT_DESCW taken = *desc;
    // The stored description is the adjusted one: GetDescW reports one mip level whatever was
    // asked for.
    taken.MipLevels = 1;
    // Ends the name within its array even if the caller filled all of it.
    taken.FaceName[LF_FACESIZE - 1] = 0;
    std::unique_ptr<Platform::D3DX::CFontCore> core =
        Platform::D3DX::CFontCore::Create(Platform::D3DX::MakeLogFont(taken));
    if (!core)
        return E_FAIL;
    CFont9* made = new CFont9(*own, taken, std::move(core));
    made->AddRef();
    *font = made;
    return S_OK;
}

HRESULT D3DXCreateFontW(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                        DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily,
                        const WCHAR* faceName, ID3DXFont** font)
{
    D3DXFONT_DESCW desc{};
    desc.Height = height;
    desc.Width = width;
    desc.Weight = weight;
    desc.MipLevels = mipLevels;
    desc.Italic = italic;
    // The byte-sized fields keep only the low 8 bits, so 0x101 would become 1.
    desc.CharSet = BYTE(charSet);
    desc.OutputPrecision = BYTE(outputPrecision);
    desc.Quality = BYTE(quality);
    desc.PitchAndFamily = BYTE(pitchAndFamily);
    if (faceName)
        Platform::WideCopy(desc.FaceName, LF_FACESIZE, faceName);
    return D3DXCreateFontIndirectW(device, &desc, font);
}
