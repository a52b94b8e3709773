#pragma once
// The tenth version's managers: the shader manager with the effect pool
// every effect is a child of and the input layouts all shaders share, and
// the texture manager with its pool of staging textures lent to locks.

#include "platform/d3d10/D3D10Effect.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <map>
#include <vector>

class CShaderManager10 : public CShaderManager
{
public:
    static constexpr const char* kPoolPath = "data/system/shaders/fx/PoolCreate.fx";

    CShaderManager10() = default;
    ~CShaderManager10() override;

    // The base's start, then the pool compiled from its source (never
    // cached); 1 also without a pool.
    int32 Init() override;
    // The shaders first, then the layouts, then the pool they all used.
    int32 Release() override;

    // The layout of the elements for a pass's input signature: a cached one
    // with equal elements and signature bytes, else a new one; null when the
    // device refuses them. A request of signature size 0 matches on the
    // elements alone.
    ID3D10InputLayout* GetInputLayout(const std::vector<D3D10_INPUT_ELEMENT_DESC>& elements, const uint8* signature,
                                      uint32 signatureSize);

    ID3D10EffectPool* GetEffectPool() const { return m_pPool; }
    size_t GetInputLayoutCount() const { return m_Layouts.size(); }

private:
    struct LayoutEntry
    {
        std::vector<D3D10_INPUT_ELEMENT_DESC> m_Elements;
        std::vector<uint8> m_Signature;
        ID3D10InputLayout* m_pLayout = nullptr;
    };

    void CreateEffectPool();
    ID3D10Device* GetNativeDevice() const;

    ID3D10EffectPool* m_pPool = nullptr;
    std::vector<LayoutEntry> m_Layouts;
};

class CTextureManager10 : public CTextureManager
{
public:
    ~CTextureManager10() override = default;

    // The pool forgets its textures, which the base then deletes.
    int32 Release() override;

    // The first free pooled texture of the format at least as large in
    // every direction, else a new unique staging texture outside the
    // memory budget; null when none can be made.
    CTexture* AcquireScratchTexture(const TEXTURE_DESC& description) override;
    // 0 for null or a texture the pool does not hold.
    int32 ReleaseScratchTexture(CTexture* texture) override;

    size_t GetScratchTextureCount() const;

private:
    struct ScratchEntry
    {
        CTexture* m_pTexture = nullptr;
        bool m_InUse = false;
    };
    std::map<int32, std::vector<ScratchEntry>> m_Scratch;
};
