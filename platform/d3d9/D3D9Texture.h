#pragma once
// Textures of the three kinds. Managed textures keep a CPU copy of every
// level (what locks return and what survives a loss), dynamic ones a staging
// copy; unlocks upload the locked rectangle in the front's byte order.
// Render-target and depth textures have no CPU copy: their levels and faces
// are surfaces for SetRenderTarget, SetDepthStencilSurface and StretchRect.

#include "platform/d3d9/D3D9Internal.h"

namespace D3D9Front
{

struct STextureDesc9
{
    ETextureKind m_Kind = ETextureKind::Tex2D;
    D3DFORMAT m_Format = D3DFMT_UNKNOWN;
    uint32 m_FormatIndex = 0;
    DWORD m_Usage = 0;
    D3DPOOL m_Pool = D3DPOOL_MANAGED;
    UINT m_Width = 0;
    UINT m_Height = 0;
    // Slices of a volume; 1 otherwise.
    UINT m_Depth = 1;
    UINT m_Levels = 1;
};

// What the three kinds share; the interfaces come from the kind classes.
class CTexture9Base : public CDefaultPoolObject
{
public:
    CTexture9Base(std::shared_ptr<SDeviceCore> core, const STextureDesc9& desc, std::unique_ptr<CTexture> storage);
    ~CTexture9Base() override;

    const STextureDesc9& Desc() const { return m_Desc; }
    UINT GetFaces() const { return m_Desc.m_Kind == ETextureKind::Cube ? 6 : 1; }
    UINT GetLevelWidth(UINT level) const { return std::max(m_Desc.m_Width >> level, 1u); }
    UINT GetLevelHeight(UINT level) const { return std::max(m_Desc.m_Height >> level, 1u); }
    UINT GetLevelDepth(UINT level) const { return std::max(m_Desc.m_Depth >> level, 1u); }
    bool IsLockable() const { return !m_Cpu.empty(); }
    bool IsTarget() const { return (m_Desc.m_Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0; }
    // Null after a loss dropped it.
    const CTexture* GetStorage() const { return m_Gpu.get(); }

    HRESULT GetSurfaceDesc(UINT level, D3DSURFACE_DESC* desc) const;
    // The level's surface (one object per face and level while held).
    HRESULT GetSurface(UINT face, UINT level, IDirect3DSurface9** surface);
    HRESULT LockFaceRect(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockFaceRect(UINT face, UINT level);
    HRESULT LockLevelBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
    HRESULT UnlockLevelBox(UINT level);

    // The GPU storage of a face's level; empty after a loss.
    SAttachment LevelAttachment(UINT face, UINT level) const;
    void ForgetSurface(UINT face, UINT level);
    void DropStorage() override;

protected:
    ULONG AddTextureRef() { return AddApplicationRef(); }
    ULONG ReleaseTextureRef() { return ReleaseApplicationRef(); }

private:
    struct SLock
    {
        bool m_Locked = false;
        bool m_ReadOnly = false;
        // In texels; slices m_Front to m_Back of a volume.
        SRect m_Rect;
        UINT m_Front = 0;
        UINT m_Back = 1;
    };
    size_t Slot(UINT face, UINT level) const { return size_t(face) * m_Desc.m_Levels + level; }
    // Bytes of a row of texels (of 4 x 4 blocks when compressed).
    UINT GetPitch(UINT level) const;
    // Rows of texels (of blocks) of a level.
    UINT GetRows(UINT level) const;
    // Checks a rectangle of a level (null: the whole level).
    bool ToRect(UINT level, const RECT* rect, SRect& out) const;
    uint8* At(UINT face, UINT level, const SRect& rect, UINT slice);
    HRESULT Lock(UINT face, UINT level, const SRect& rect, UINT front, UINT back, DWORD flags, void** bits);
    HRESULT Unlock(UINT face, UINT level);

    STextureDesc9 m_Desc;
    std::unique_ptr<CTexture> m_Gpu;
    // By face and level; empty for textures that do not lock.
    std::vector<std::vector<uint8>> m_Cpu;
    std::vector<SLock> m_Locks;
    std::vector<CSurface9*> m_Surfaces;
};

// One kind: TInterface's calls on the shared base.
template <typename TInterface> class TTexture9 : public TInterface, public CTexture9Base
{
public:
    using CTexture9Base::CTexture9Base;
    ULONG AddRef() override { return AddTextureRef(); }
    ULONG Release() override { return ReleaseTextureRef(); }
    D3DRESOURCETYPE GetType() override;
    DWORD GetLevelCount() override { return Desc().m_Levels; }
};

class CTexture9 final : public TTexture9<IDirect3DTexture9>
{
public:
    using TTexture9::TTexture9;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return GetSurfaceDesc(level, desc); }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override { return GetSurface(0, level, surface); }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override
    {
        return LockFaceRect(0, level, locked, rect, flags);
    }
    HRESULT UnlockRect(UINT level) override { return UnlockFaceRect(0, level); }
};

class CVolumeTexture9 final : public TTexture9<IDirect3DVolumeTexture9>
{
public:
    using TTexture9::TTexture9;
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override
    {
        return LockLevelBox(level, locked, box, flags);
    }
    HRESULT UnlockBox(UINT level) override { return UnlockLevelBox(level); }
};

class CCubeTexture9 final : public TTexture9<IDirect3DCubeTexture9>
{
public:
    using TTexture9::TTexture9;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return GetSurfaceDesc(level, desc); }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override
    {
        return GetSurface(face, level, surface);
    }
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override
    {
        return LockFaceRect(face, level, locked, rect, flags);
    }
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override { return UnlockFaceRect(face, level); }
};

// The front's texture behind an interface of any kind; null for another
// object.
CTexture9Base* ToTexture(IUnknown9* texture);

} // namespace D3D9Front
