#pragma once
// The texture on the tenth graphics interface version: a native 1D, 2D,
// volume or cube texture with its shader view, made from a description or
// an image file in memory. Dynamic and staging textures are mapped
// directly; every other texture is read and written through a staging
// texture the texture manager lends for the time of a lock.

#include "platform/d3d10/D3D10.h"
#include "render/resources/Texture.h"

class CDirect3D10;

class CTexture10 : public CTexture
{
public:
    static constexpr int32 kUsageDynamic = 4;
    static constexpr int32 kUsageStaging = 8;
    // Lock modes.
    static constexpr int32 kRead = 0;
    static constexpr int32 kWrite = 1;
    static constexpr int32 kReadWrite = 2;

    CTexture10() = default;
    ~CTexture10() override;

    // The shader view, the texture made resident first.
    void* GetNativeResource() override;
    // The budget is told and the view and the native texture go; 1.
    int32 ReleaseDeviceTexture(bool giveBack) override;
    bool HasDeviceTexture() override { return m_pTexture != nullptr; }
    int32 CreateFromFileData(const TEXTURE_DESC& description, const CResourceBuffer* buffer) override;
    // Data describes one subresource: tightly packed rows of level 0.
    int32 Create(const TEXTURE_DESC& description, const void* initialData) override;
    bool Release() override;
    // A write lock of the level (the box of it when the box is not empty).
    int32 Lock(uint32 level, uint32 face, TEXTURE_LOCK& locked, const TEXTURE_BOX* box) override;
    void Unlock(uint32 level, uint32 face) override;
    int32 SetVertexTexture(int32 stage) override;
    float GetBytesPerPixel(int32 format) override;
    // Drops the top levels by GPU copies, or releases a texture that is
    // reloaded on first access; 1 when something was done.
    int32 RequestFullQuality() override;

    // The lock of the mode at (x, y, z) of the size (0: the level's);
    // writes try up to `attempts` temporaries without waiting for the GPU.
    int32 LockRegion(uint32 level, uint32 face, TEXTURE_LOCK& locked, int32 mode, uint32 x, uint32 y, uint32 z,
                     uint32 width, uint32 height, uint32 depth, int32 attempts);

    // Levels per slice of a native texture; 0 for none.
    static UINT LevelsOf(ID3D10Resource* resource);

    ID3D10Resource* GetTexture() const { return m_pTexture; }
    ID3D10ShaderResourceView* GetShaderView() const { return m_pView; }
    bool IsMappedDirectly() const { return Current.Usage == kUsageDynamic || Current.Usage == kUsageStaging; }
    CTexture* GetLockTemporary() const { return m_pTemporary; }

private:
    CDirect3D10* GetDevice10() const;
    ID3D10Device* GetNativeDevice() const;
    // A native texture and view of the current description.
    bool MakeNative(const D3D10_SUBRESOURCE_DATA* initial);
    void ReleaseNative();
    // Subresource 0 of a texture mapped for the mode.
    static int32 Map(CTexture10* texture, int32 mode, bool doNotWait, TEXTURE_LOCK& locked);
    static void Unmap(CTexture10* texture);
    // The block of the lock's size between this texture and the temporary.
    void CopyLockBlock(bool toTemporary, uint32 level);

    ID3D10Resource* m_pTexture = nullptr;
    ID3D10ShaderResourceView* m_pView = nullptr;
    CTexture* m_pTemporary = nullptr;
    uint32 m_LockOffset[3] = {};
    uint32 m_LockSize[3] = {};
    uint32 m_LockLevel = 0;
    int32 m_LockMode = kRead;
};
