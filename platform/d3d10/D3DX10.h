#pragma once
// The D3DX 10 image functions on the layer's image codec and the D3DX 10
// font on the shared font core, in the Direct3D 10 memory order and pixel
// centres.

#include "platform/d3d10/D3D10.h"
#include "platform/fx/D3DXEffectCompiler.h"
#include "platform/gdi/Gdi.h"

constexpr UINT D3DX10_DEFAULT = UINT(-1);
constexpr UINT D3DX10_FILTER_NONE = 1;
constexpr UINT D3DX10_FILTER_POINT = 2;
constexpr UINT D3DX10_FILTER_LINEAR = 3;

enum D3DX10_IMAGE_FILE_FORMAT : uint32
{
    D3DX10_IFF_BMP = 0,
    D3DX10_IFF_JPG = 1,
    D3DX10_IFF_PNG = 3,
    D3DX10_IFF_DDS = 4,
};

struct D3DX10_IMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT ArraySize;
    UINT MipLevels;
    UINT MiscFlags;
    DXGI_FORMAT Format;
    D3D10_RESOURCE_DIMENSION ResourceDimension;
    D3DX10_IMAGE_FILE_FORMAT ImageFileFormat;
};

// D3DX10_DEFAULT (or 0 for sizes and levels) takes the file's values.
struct D3DX10_IMAGE_LOAD_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT FirstMipLevel;
    UINT MipLevels;
    D3D10_USAGE Usage;
    UINT BindFlags;
    UINT CpuAccessFlags;
    UINT MiscFlags;
    DXGI_FORMAT Format;
    UINT Filter;
    UINT MipFilter;
    D3DX10_IMAGE_INFO* pSrcInfo;
};

// The layer's own value for bytes that no reader takes.
constexpr HRESULT D3DX10_ERR_INVALID_DATA = HRESULT(0x88760B59u);

HRESULT D3DX10GetImageInfoFromMemory(LPCVOID data, SIZE_T size, void* pump, D3DX10_IMAGE_INFO* info,
                                     HRESULT* result);
// A 2D texture (a cube from a cube file: ArraySize 6, TEXTURECUBE; a 3D
// texture from a volume file); levels 0 or D3DX10_DEFAULT make the full
// chain. Null load information takes the defaults (default usage,
// shader-resource binding).
HRESULT D3DX10CreateTextureFromMemory(ID3D10Device* device, LPCVOID data, SIZE_T size,
                                      const D3DX10_IMAGE_LOAD_INFO* loadInfo, void* pump, ID3D10Resource** texture,
                                      HRESULT* result);
// Level 0 of an R8G8B8A8 texture (the back buffer included, resolved) as a
// file; flags 0.
HRESULT D3DX10SaveTextureToMemory(ID3D10Resource* texture, D3DX10_IMAGE_FILE_FORMAT format, ID3D10Blob** blob,
                                  UINT flags);

struct D3DXCOLOR
{
    float r;
    float g;
    float b;
    float a;
};

struct D3DX10_FONT_DESCW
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
class ID3DX10Sprite;

class ID3DX10Font : public IUnknown10
{
public:
    // The font's own DC with its logical font selected; owned by the font.
    virtual HDC GetDC() = 0;
    virtual HRESULT PreloadCharacters(UINT first, UINT last) = 0;
    virtual HRESULT PreloadTextW(const WCHAR* text, INT count) = 0;
    // Into the device's first render target with its first viewport, as
    // GDI's DrawTextW lays it out; answers the drawn height (0 on failure).
    virtual INT DrawTextW(ID3DX10Sprite* sprite, const WCHAR* text, INT count, RECT* rect, UINT format,
                          D3DXCOLOR colour) = 0;
};

HRESULT D3DX10CreateFontIndirectW(ID3D10Device* device, const D3DX10_FONT_DESCW* desc, ID3DX10Font** font);
