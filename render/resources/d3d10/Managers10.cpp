/*
 * Keeps the Direct3D 10 objects that resources share, so that they are made once and handed out
 * again. The shader side compiles the effect pool at Init and builds input layouts on demand,
 * finding earlier ones by a linear search over elements and signature bytes. The texture side
 * lends staging textures by format and takes them back for reuse instead of freeing them. Callers
 * get plain pointers without a reference of their own, which stay good until the manager's
 * Release.
 */
#include "render/resources/d3d10/Managers10.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D10.h"
#include "render/resources/ResourceLoader.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderInclude.h"
#include "render/resources/Texture.h"

#include <cstring>

namespace
{

// Names are compared by text, since equal semantics may come from different string storage; a null
// name equals only another null. Comparing field by field also keeps structure padding out of the
// result.
bool SameElement(const D3D10_INPUT_ELEMENT_DESC& a, const D3D10_INPUT_ELEMENT_DESC& b)
{
    const bool sameName = a.SemanticName == b.SemanticName ||
                          (a.SemanticName && b.SemanticName && std::strcmp(a.SemanticName, b.SemanticName) == 0);
    return sameName && a.SemanticIndex == b.SemanticIndex && a.Format == b.Format && a.InputSlot == b.InputSlot &&
           a.AlignedByteOffset == b.AlignedByteOffset && a.InputSlotClass == b.InputSlotClass &&
           a.InstanceDataStepRate == b.InstanceDataStepRate;
}

} // namespace

CShaderManager10::~CShaderManager10()
{
    CShaderManager10::Release();
}

ID3D10Device* CShaderManager10::GetNativeDevice() const
{
    auto* device10 = engine ? dynamic_cast<CDirect3D10*>(engine->m_pDevice) : nullptr;
    return device10 ? device10->GetDevice() : nullptr;
}

int32 CShaderManager10::Init()
{
    CShaderManager::Init();
    CreateEffectPool();
    return 1;
}

void CShaderManager10::CreateEffectPool()
{
    CResourceLoader* loader = engine ? engine->m_pResourceLoader : nullptr;
    ID3D10Device* native = GetNativeDevice();
    // A pool already held is kept, so a repeated Init does not compile it again.
    if (!loader || !native || m_pPool)
        return;
    CResourceRequest* request = loader->LoadFileNow(kPoolPath, nullptr, nullptr);
    if (!request)
        return;
    if (const uint8* data = request->GetData()) {
        CDirect3D* device = engine->m_pDevice;
        auto* defines = dynamic_cast<CShaderDefines10*>(device->GetShaderDefines());
        ID3D10Include* include = dynamic_cast<CShaderInclude10*>(device->GetShaderInclude());
        ID3D10Blob* errors = nullptr;
        if (FAILED(D3DX10CreateEffectPoolFromMemory(data, request->GetSize(), "PoolCreate.fx",
                                                    defines ? defines->GetMacros() : nullptr, include, "fx_4_0",
                                                    D3D10_SHADER_PACK_MATRIX_COLUMN_MAJOR, 0, native, nullptr,
                                                    &m_pPool, &errors, nullptr)))
            m_pPool = nullptr;
        // The compiler may hand back messages even on success, so the blob is released on both
        // paths.
        if (errors)
            errors->Release();
    }
    // Reached whether or not the request carried data, and only after the compile that reads its
    // bytes.
    loader->CancelRequest(request);
}

int32 CShaderManager10::Release()
{
    CShaderManager::Release();
    for (LayoutEntry& entry : m_Layouts) {
        if (entry.m_pLayout)
            entry.m_pLayout->Release();
    }
    m_Layouts.clear();
    if (m_pPool)
        m_pPool->Release();
    m_pPool = nullptr;
    return 1;
}

ID3D10InputLayout* CShaderManager10::GetInputLayout(const std::vector<D3D10_INPUT_ELEMENT_DESC>& elements,
                                                    const uint8* signature, uint32 signatureSize)
{
    // With neither signature bytes nor elements there is nothing to match on, and the search would
    // take any entry without elements.
    if (!signature || (signatureSize == 0 && elements.empty()))
        return nullptr;
    for (const LayoutEntry& entry : m_Layouts) {
        if (entry.m_Elements.size() != elements.size())
            continue;
        // Past this test a signature that is given has the entry's size, so the memcmp below stays
        // inside both arrays.
        if (signatureSize != 0 && entry.m_Signature.size() != signatureSize)
            continue;
        bool same = true;
        for (size_t i = 0; same && i < elements.size(); ++i)
            same = SameElement(entry.m_Elements[i], elements[i]);
        if (same && signatureSize != 0 && !entry.m_Signature.empty())
            same = std::memcmp(entry.m_Signature.data(), signature, signatureSize) == 0;
        if (same)
            return entry.m_pLayout;
    }
    ID3D10Device* native = GetNativeDevice();
    ID3D10InputLayout* layout = nullptr;
    if (!native || FAILED(native->CreateInputLayout(elements.data(), static_cast<UINT>(elements.size()), signature,
                                                    signatureSize, &layout)) ||
        !layout)
        return nullptr;
    LayoutEntry entry;
    // The vector copies the descriptions but only the pointers in SemanticName, so those strings
    // must outlive the cache entry.
    entry.m_Elements = elements;
    entry.m_Signature.assign(signature, signature + signatureSize);
    entry.m_pLayout = layout;
    m_Layouts.push_back(std::move(entry));
    return layout;
}

int32 CTextureManager10::Release()
{
    m_Scratch.clear();
    return CTextureManager::Release();
}

CTexture* CTextureManager10::AcquireScratchTexture(const TEXTURE_DESC& description)
{
    std::vector<ScratchEntry>& list = m_Scratch[description.Format];
    for (ScratchEntry& entry : list) {
        const TEXTURE_DESC& current = entry.m_pTexture ? entry.m_pTexture->Current : description;
        // First fit, not best fit: a free 512 by 512 texture serves a 256 by 256 request, but a
        // 1024 by 128 one does not, as its height is too small.
        if (entry.m_InUse || !entry.m_pTexture || current.Width < description.Width ||
            current.Height < description.Height || current.Depth < description.Depth ||
            current.Format != description.Format)
            continue;
        entry.m_InUse = true;
        return entry.m_pTexture;
    }
    TEXTURE_DESC staging = description;
    staging.Usage = 8;
    // Outside the texture memory budget.
    staging.Streamed = 0;
    CTexture* texture = CreateUniqueTexture(staging, nullptr);
    list.push_back(ScratchEntry {texture, texture != nullptr});
    return texture;
}

int32 CTextureManager10::ReleaseScratchTexture(CTexture* texture)
{
    if (!texture)
        return 0;
    // The caller passes no format, so the lists are searched for the pointer. The texture stays in
    // its list, ready for the next request.
    for (auto& [format, list] : m_Scratch) {
        for (ScratchEntry& entry : list) {
            if (entry.m_pTexture == texture) {
                entry.m_InUse = false;
                return 1;
            }
        }
    }
    return 0;
}

size_t CTextureManager10::GetScratchTextureCount() const
{
    size_t count = 0;
    for (const auto& [format, list] : m_Scratch)
        count += list.size();
    return count;
}
