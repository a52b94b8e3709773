#pragma once
// The D3DX 9 font: GDI-measured text drawn on the device through the shared
// font core. A font counts in the device's reset rule from its creation until
// OnLostDevice and again after OnResetDevice; its glyphs stay on the CPU and
// go up again after a reset.

#include "platform/d3d9/D3D9.h"
#include "platform/gdi/Gdi.h"

struct D3DXFONT_DESCW
{
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    WCHAR FaceName[LF_FACESIZE];
};

// Sprites are not offered: a font draws on its own.
class ID3DXSprite;

class ID3DXFont : public IUnknown9
{
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetDescW(D3DXFONT_DESCW* desc) = 0;
    // The font's own DC with its logical font selected; owned by the font.
    virtual HDC GetDC() = 0;
    // S_OK; characters the face lacks are skipped.
    virtual HRESULT PreloadCharacters(UINT first, UINT last) = 0;
    virtual HRESULT PreloadTextW(const WCHAR* text, INT count) = 0;
    // Left and top aligned text in the colour (A8R8G8B8) inside an open
    // scene; DT_SINGLELINE, DT_NOCLIP, DT_CALCRECT and DT_NOPREFIX as GDI's
    // DrawTextW. Answers the drawn height: 0 for an empty text, an empty
    // rectangle (unless DT_NOCLIP or DT_CALCRECT), outside a scene or during
    // a loss; D3DERR_INVALIDCALL for a sprite.
    virtual INT DrawTextW(ID3DXSprite* sprite, const WCHAR* text, INT count, RECT* rect, DWORD format,
                          D3DCOLOR colour) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

// MipLevels other than 1 are taken as 1: glyphs are never mip-mapped.
HRESULT D3DXCreateFontIndirectW(IDirect3DDevice9* device, const D3DXFONT_DESCW* desc, ID3DXFont** font);
HRESULT D3DXCreateFontW(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                        DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily,
                        const WCHAR* faceName, ID3DXFont** font);
