#pragma once
// The Direct3D 9 texture: one native 2D, volume or cube texture made from a
// description (with optional initial pixels) or from an image file in
// memory. Usage bit 4 makes a dynamic texture of the default pool, which is
// released on device loss and made again, without its pixels, on reset;
// every other texture is managed and survives a loss.

#include "platform/d3d9/D3D9.h"
#include "render/resources/Texture.h"

class CDirect3D9;

class CTexture9 : public CTexture
{
public:
    static constexpr int32 kUsageDynamic = 4;

    CTexture9() = default;
    ~CTexture9() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    // Reloads a released texture first.
    void* GetNativeResource() override;
    // The budget forgets the texture (giving back its load when asked) and
    // the native texture goes; 1.
    int32 ReleaseDeviceTexture(bool giveBack) override;
    bool HasDeviceTexture() override { return m_pTexture != nullptr; }
    // The image file's bytes: kind, sizes, levels and format from the file
    // where the description leaves them open.
    int32 CreateFromFileData(const TEXTURE_DESC& description, const CResourceBuffer* buffer) override;
    // Pixels (may be null) are tightly packed rows of level 0, slice after
    // slice; cube textures take none.
    int32 Create(const TEXTURE_DESC& description, const void* initialData) override;
    bool Release() override;
    int32 Lock(uint32 level, uint32 face, TEXTURE_LOCK& locked, const TEXTURE_BOX* box) override;
    void Unlock(uint32 level, uint32 face) override;
    float GetBytesPerPixel(int32 format) override;
    // The reduction: drops the top levels, or releases a texture that is
    // reloaded on first access; 1 when something was done.
    int32 RequestFullQuality() override;

    IDirect3DBaseTexture9* GetTexture() const { return m_pTexture; }
    bool IsDynamic() const { return (Current.Usage & kUsageDynamic) != 0; }

private:
    CDirect3D9* GetDevice9() const;
    IDirect3DDevice9* GetNativeDevice() const;
    // A native texture of the kind with the usage and pool of the current
    // description; null when the device refuses or the kind makes none.
    IDirect3DBaseTexture9* MakeNative(int32 kind, uint32 width, uint32 height, uint32 depth, uint32 levels);
    bool CopyInitialPixels(const void* pixels);
    // Levels from the old texture into the new one, which lacks the top
    // dropped levels.
    bool CopyKeptLevels(IDirect3DBaseTexture9* from, IDirect3DBaseTexture9* to, uint32 dropped, uint32 kept);

    IDirect3DBaseTexture9* m_pTexture = nullptr;
};
