#pragma once
// The D3DX 9 image functions, on the layer's image codec (platform/image):
// what a file in memory holds and textures made from it through the device.

#include "platform/d3d9/D3D9.h"
#include "platform/fx/D3DXEffectCompiler.h"

enum D3DXIMAGE_FILEFORMAT : uint32
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// Direct3D's success value.
constexpr HRESULT D3D_OK = S_OK;
// The layer's own value for bytes that no reader takes.
constexpr HRESULT D3DXERR_INVALIDDATA = HRESULT(0x88760B59u);
// Sizes and level counts: take the picture's (sizes) or the full chain (levels).
constexpr UINT D3DX_DEFAULT = UINT(-1);

// Filter values (the low byte of a filter argument).
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_BOX = 5;

// Format is always one the device table holds: files stored in L8,
// A4R4G4B4, R8G8B8 or DXT3 name the format the loader converts them to.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);

// Sizes 0 or D3DX_DEFAULT take the picture's, format UNKNOWN the
// information's; levels 0 or D3DX_DEFAULT make the full chain. A DDS of the
// asked size and format keeps its stored levels byte for byte; levels beyond
// them are made from the last stored one, pictures get their chain from
// level 0, on the CPU.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture);
// A volume from a file that holds no volume is D3DERR_INVALIDCALL.
HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                                  UINT height, UINT depth, UINT mipLevels, DWORD usage,
                                                  D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                                  D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                                  IDirect3DVolumeTexture9** texture);
// A cube from a file that holds no cube is D3DERR_INVALIDCALL.
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                                D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                                IDirect3DCubeTexture9** texture);

// Same sizes copy with any filter (NONE included), converting the format;
// different sizes scale with POINT or LINEAR and are D3DERR_INVALIDCALL with
// NONE. Sources are lockable level surfaces or render targets (read back);
// destinations are lockable level surfaces. Palettes are not used.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destination, const PALETTEENTRY* destinationPalette,
                                   const RECT* destinationRect, IDirect3DSurface9* source,
                                   const PALETTEENTRY* sourcePalette, const RECT* sourceRect, DWORD filter,
                                   D3DCOLOR colorKey);

// BMP, JPG, PNG or DDS of a level surface, a cube face, a render target or
// the back buffer (multisampled ones resolved); others D3DERR_INVALIDCALL.
HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                                      const PALETTEENTRY* palette, const RECT* rect);
