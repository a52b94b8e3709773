#pragma once
// The Direct3D 9 render target: a colour texture (or a cube of six faces),
// for a main-scene target while multisampling is on a multisampled colour
// surface resolved into that texture, and a depth buffer of its own or the
// main one. Targets of flag 1 draw into the main colour surface instead of
// a texture; shared surfaces are looked up once until Invalidate. Every
// surface lives in the default pool: a loss releases them, a reset makes
// them again from the description.

#include "platform/d3d9/D3D9.h"
#include "render/core/RenderTarget.h"

#include <vector>

class CDirect3D9;

class CRenderTarget9 : public CRenderTarget
{
public:
    static constexpr uint32 kFlagMainColour = 1;
    static constexpr uint32 kFlagNoColour = 2;
    static constexpr uint32 kFlagMainScene = 4;

    CRenderTarget9() = default;
    ~CRenderTarget9() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    // The colour texture; the depth texture for the two colourless formats
    // or without a colour texture.
    void* GetNativeResource() override;
    int32 Create(const RENDERTARGET_DESC& description) override;
    // Releases every surface and texture; 1.
    int32 ReleaseSurfaces() override;
    // Binds the colour surface (face of a cube; a face above 5 binds nothing)
    // at the index with the depth target's depth surface, or its own; 1.
    int32 Bind(int32 index, CRenderTarget* depthSource, int32 face) override;
    // Restores the targets below after a bind at index 0 and resolves the
    // multisampled surface into the texture; 1.
    int32 Finish() override;
    // Shared surfaces are looked up again at the next use.
    void Invalidate() { m_Resolved = false; }

    // Colour surface of a face (0 for two-dimensional targets), after the
    // shared surfaces were resolved; null when there is none.
    IDirect3DSurface9* GetColourSurface(uint32 face = 0);
    IDirect3DSurface9* GetDepthSurface();
    IDirect3DBaseTexture9* GetColourTexture() const { return m_pColourTexture; }
    IDirect3DTexture9* GetDepthTexture() const { return m_pDepthTexture; }
    IDirect3DSurface9* GetMultisampleSurface() const { return m_pMultisampleSurface; }
    // Looks the shared surfaces up unless that was done since the last change.
    void ResolveSharedSurfaces();

private:
    CDirect3D9* GetDevice9() const;
    // The engine's current frame target when it is another Direct3D 9 target.
    CRenderTarget9* GetMainTarget() const;
    int32 CreateSurfaces();
    bool UsesMultisampleSurface() const
    {
        return (m_Desc.Flags & kFlagMainScene) != 0 && m_pMultisampleSurface != nullptr;
    }

    IDirect3DBaseTexture9* m_pColourTexture = nullptr;
    std::vector<IDirect3DSurface9*> m_ColourSurfaces;
    IDirect3DSurface9* m_pMultisampleSurface = nullptr;
    IDirect3DTexture9* m_pDepthTexture = nullptr;
    IDirect3DSurface9* m_pDepthSurface = nullptr;
    bool m_Resolved = false;
};
