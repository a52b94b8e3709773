/*
 * Makes the shared support objects on demand and lets the HDR and DOF ones feed shaders through
 * the device's constants cache. The lookup by kind sets neither engine nor effect, so the caller
 * has to do that before applying an object. HDR registers its constant and DOF makes its texture
 * no later than in Apply, when an engine can be there.
 */
#include "render/posteffects/PostEffectSupport.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/posteffects/PostEffect.h"
#include "render/posteffects/PostEffectSequencer.h"
#include "render/resources/Constant.h"
#include "render/resources/TextureManager.h"

namespace
{
CConstantsCache* ConstantsOf(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}
} // namespace

void CPostSupportBase::AddToSequence(CPostEffectSequence& sequence)
{
    // The sequence drops names its library does not hold, so the effect has to be added there
    // first.
    if (m_Effect)
        sequence.AddEffect(m_Effect->GetName());
}

void CPostSupportHDR::OnCreate()
{
    if (CConstantsCache* cache = ConstantsOf(m_Engine))
        m_ToneMapping = cache->RegisterConstant(kToneMapping, CT_VECTOR, 1);
}

void CPostSupportHDR::Apply(CPostEffect* effect)
{
    (void)effect;
    (void)m_Mode;
    if (!m_Created) {
        m_Created = true;
        OnCreate();
    }
    // With the initial values this is 1.0 * 1.0 and 1.0, giving (1, 1, 0, 0).
    const float value[4] = {m_Values[1] * m_Values[1], m_Values[5], 0.0f, 0.0f};
    SetPostConstant(ConstantsOf(m_Engine), m_ToneMapping, value);
}

void CPostSupportDOF::Apply(CPostEffect* effect)
{
    (void)effect;
    CConstantsCache* cache = ConstantsOf(m_Engine);
    // A creation that yields null is tried again at the next call.
    if (!m_Texture && m_Engine) {
        if (auto* textures = dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE))) {
            TEXTURE_DESC description;
            description.Width = 256;
            description.Height = 1;
            description.MipLevels = 1;
            description.Format = 5;
            m_Texture = textures->CreateUniqueTexture(description, nullptr);
        }
    }
    if (cache)
        cache->SetTexture(cache->RegisterConstant(kDepthScale, CT_TEXTURE, 1), m_Texture);
}

CPostEffectSupporter::~CPostEffectSupporter()
{
    DeleteAll();
}

CPostSupportBase* CPostEffectSupporter::GetSupport(int32 kind)
{
    if (const auto found = m_Supports.find(kind); found != m_Supports.end())
        return found->second;
    CPostSupportBase* made = nullptr;
    switch (kind) {
    case POSTSUPPORT_BLOOM: made = new CPostSupportBloom; break;
    case POSTSUPPORT_DEPTH: made = new CPostSupportDepth; break;
    case POSTSUPPORT_HDR: made = new CPostSupportHDR; break;
    case POSTSUPPORT_DOF: made = new CPostSupportDOF; break;
    // Leaving before the store keeps null out of the map, which lets the loops below use its
    // entries unchecked.
    default: return nullptr;
    }
    m_Supports[kind] = made;
    return made;
}

void CPostEffectSupporter::NotifyAll(int32 value)
{
    for (auto& entry : m_Supports)
        entry.second->OnEvent(value);
}

void CPostEffectSupporter::DeleteAll()
{
    for (auto& entry : m_Supports)
        delete entry.second;
    // Emptying the map leaves nothing for the destructor to delete a second time.
    m_Supports.clear();
}
