/*
 * Runs one effect of the post effect chain. The setters only store settings; Prepare then gets and
 * begins the output target, Render draws or copies into it, Finish ends it and ReleaseOutput gives
 * it back. Inputs come from outputs of other effects in the manager's chain, from fixed textures
 * and from named targets, all bound as sampler textures in the shared constants cache. Depth mode
 * 2 takes a separate path: its output is neither begun nor ended here, and Render copies it on
 * after drawing.
 */
#include "render/posteffects/PostEffect.h"

#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/PostEffectManager.h"
#include "render/posteffects/PostEffectSupport.h"
#include "render/posteffects/PostEffectTarget.h"
#include "render/resources/Constant.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Returns true only when a value was written. An unknown index, a constant that is not a single
// vector and an unchanged value all give false, so false does not by itself mean failure.
bool SetPostConstant(CConstantsCache* cache, int32 index, const float value[4])
{
    CConstant* constant = cache && index >= 0 ? cache->GetConstant(index) : nullptr;
    if (!constant || constant->m_Type != CT_VECTOR || constant->m_Count != 1)
        return false;
    const float* current = constant->GetFloats();
    if (current && std::equal(value, value + 4, current))
        return false;
    cache->SetVectors(index, value, 1, false);
    return true;
}

CPostEffect::CPostEffect(const std::string& name, CRenderEngine* engine, CPostEffectManager* manager)
    : m_Name(name), m_Engine(engine), m_Manager(manager)
{
    m_OutputDesc.ColourFormat = 5;
}

CPostEffect::~CPostEffect() = default;

// Looked up on first use and kept, so an effect made before the device still finds the cache
// later; null until then.
CConstantsCache* CPostEffect::Constants()
{
    if (!m_Constants && m_Engine && m_Engine->m_pDevice)
        m_Constants = m_Engine->m_pDevice->GetConstantsCache();
    return m_Constants;
}

// Also changes the description that Prepare acquires the output with, so the mode has to be set
// before that; a target already held is not exchanged.
void CPostEffect::SetDepthStencilMode(int32 mode)
{
    m_DepthStencilMode = mode;
    m_OutputDesc.DepthFormat = mode == 0 ? 0 : 2;
    if (mode == 2)
        m_OutputDesc.Flags |= 4u;
    else
        m_OutputDesc.Flags &= ~4u;
}

void CPostEffect::SetShader(const std::string& file, CShader* shader, int32 technique)
{
    m_ShaderFile = file;
    m_Shader = shader;
    m_Technique = technique;
}

void CPostEffect::SetPostBuffer(const std::string& source, uint32 samplers)
{
    m_PostBufferSource = source;
    m_PostBufferSamplers = samplers;
}

// Indexes and values are two parallel vectors, so entry i of one belongs to entry i of the other.
// A known index is overwritten in place, and nothing reaches the cache before BindInputs.
void CPostEffect::SetConstant(int32 index, const float value[4])
{
    std::array<float, 4> values {value[0], value[1], value[2], value[3]};
    const auto known = std::find(m_ConstantIndexes.begin(), m_ConstantIndexes.end(), index);
    if (known != m_ConstantIndexes.end()) {
        m_ConstantValues[static_cast<size_t>(known - m_ConstantIndexes.begin())] = values;
        return;
    }
    m_ConstantIndexes.push_back(index);
    m_ConstantValues.push_back(values);
}

void CPostEffect::SetRotation(int32 index, float speed, float scale)
{
    m_RotationConstant = index;
    m_RotationSpeed = speed;
    m_RotationScale = scale;
}

// A period of 0 switches the timer off. A start of 0 means not started: BindInputs replaces it
// with the clock of its first run.
void CPostEffect::SetTimer(float period, float start)
{
    m_TimerPeriod = period;
    m_TimerStart = start;
}

// The table is allocated on the first valid call, so effects without textures of their own carry
// none. Samplers out of range are ignored.
void CPostEffect::SetSamplerTexture(int32 sampler, CTexture* texture)
{
    if (sampler < 0 || sampler >= kPostSamplerCount)
        return;
    if (!m_SamplerTextures) {
        m_SamplerTextures = std::make_unique<CTexture*[]>(kPostSamplerCount);
        std::fill_n(m_SamplerTextures.get(), kPostSamplerCount, nullptr);
    }
    m_SamplerTextures[static_cast<size_t>(sampler)] = texture;
}

// A target set here wins over a texture on the same sampler, provided it yields a texture when
// BindInputs runs.
void CPostEffect::SetSamplerTarget(int32 sampler, CPostEffectTarget* target)
{
    if (sampler < 0 || sampler >= kPostSamplerCount)
        return;
    if (!m_SamplerTargets) {
        m_SamplerTargets = std::make_unique<CPostEffectTarget*[]>(kPostSamplerCount);
        std::fill_n(m_SamplerTargets.get(), kPostSamplerCount, nullptr);
    }
    m_SamplerTargets[static_cast<size_t>(sampler)] = target;
}

CTexture* CPostEffect::GetSamplerTexture(int32 sampler) const
{
    return m_SamplerTextures && sampler >= 0 && sampler < kPostSamplerCount
               ? m_SamplerTextures[static_cast<size_t>(sampler)]
               : nullptr;
}

CPostEffectTarget* CPostEffect::GetSamplerTarget(int32 sampler) const
{
    return m_SamplerTargets && sampler >= 0 && sampler < kPostSamplerCount
               ? m_SamplerTargets[static_cast<size_t>(sampler)]
               : nullptr;
}

void CPostEffect::SetBoundedSlot(int32 slot, const std::string& name, int32 width, int32 height)
{
    if (slot < 0 || slot >= kBoundedSlotCount)
        return;
    m_BoundedSlots[static_cast<size_t>(slot)] = SBoundedSlot {name, width, height};
}

// Makes the target on demand and returns null if that fails. For a target with flag bit 0 the
// engine's current frame target is returned instead, through the one m_FrameTexture member, so two
// such results are the same object.
CTexture* CPostEffect::TextureOf(CPostEffectTarget* target)
{
    if (!target)
        return nullptr;
    if (!target->GetRenderTarget())
        target->Make();
    CRenderTarget* made = target->GetRenderTarget();
    if (!made)
        return nullptr;
    if ((made->GetDesc().Flags & 1u) && m_Engine && m_Engine->m_pFrameTarget) {
        m_FrameTexture.m_pTarget = m_Engine->m_pFrameTarget;
        return &m_FrameTexture;
    }
    return target->GetTexture();
}

CPostEffectTarget* CPostEffect::PreviousOutput() const
{
    if (!m_Manager)
        return nullptr;
    const std::vector<CPostEffect*>& chain = m_Manager->GetChain();
    const int32 current = m_Manager->GetCurrentEffect();
    // The first effect has no predecessor. An index equal to the chain's size is allowed and
    // yields the last effect.
    if (current <= 0 || current > static_cast<int32>(chain.size()))
        return nullptr;
    return chain[static_cast<size_t>(current - 1)]->GetOutput();
}

// Must run before Render, and Finish must follow, since Finish ends what is begun and bound here.
void CPostEffect::Prepare()
{
    if (!m_Manager)
        return;
    // An output whose render target is gone is made again first; another is acquired from the
    // manager only if that does not help.
    if (m_Output && !m_Output->GetRenderTarget())
        m_Output->Make();
    if (!m_Output || !m_Output->GetRenderTarget())
        m_Output = m_Manager->AcquireTarget(m_OutputDesc, this);
    m_Output->AddUse();
    m_Output->SetMode(m_DepthStencilMode);
    if (m_DepthStencilMode != 2) {
        m_Output->Begin();
        for (int32 slot = 0; slot < kBoundedSlotCount; ++slot) {
            const SBoundedSlot& bounded = m_BoundedSlots[static_cast<size_t>(slot)];
            // An empty name marks an unused slot.
            if (bounded.m_Name.empty())
                continue;
            CPostEffectTarget* target = m_Manager->FindTarget(bounded.m_Name);
            if (!target) {
                // A missing target is created with the slot's own size but the output's colour
                // format.
                RENDERTARGET_DESC description;
                description.Name = bounded.m_Name;
                description.Width = bounded.m_Width;
                description.Height = bounded.m_Height;
                description.ColourFormat = m_OutputDesc.ColourFormat;
                target = m_Manager->FindOrCreateTarget(m_Engine, description, 0, false);
            }
            target->SetMode(0);
            if (!target->GetRenderTarget())
                target->Make();
            // The slots follow the output's index 0.
            if (CRenderTarget* made = target->GetRenderTarget())
                made->Bind(slot + 1, nullptr, 0);
        }
    }
    m_Output->SetShader(m_Shader);
}

// With a resample index below 0 the effect draws with its shader; otherwise it copies the previous
// effect's output into its own. In the copying path, last adds a further copy with a null
// destination.
void CPostEffect::Render(bool last)
{
    Constants();
    if (m_ResampleIndex < 0) {
        if (!m_Shader)
            return;
        // The effect's own step and the support object run before the draws, so what they set
        // applies to all passes.
        OnRender();
        if (m_Support)
            m_Support->Apply(this);
        if (m_Output) {
            for (int32 pass = 0; pass < m_PassCount; ++pass)
                m_Output->Draw(m_Technique, nullptr);
            if (m_DepthStencilMode == 2 && m_Manager)
                m_Manager->CopySurface(m_Output, nullptr);
        }
    } else {
        BindInputs();
        if (m_Manager) {
            m_Manager->CopySurface(PreviousOutput(), m_Output);
            if (last)
                m_Manager->CopySurface(m_Output, nullptr);
        }
    }
    // Reached after both paths, so the inputs do not stay bound once their targets are drawn to
    // again.
    UnbindTextures();
}

// Later bindings replace earlier ones on the same sampler: first the post buffer effect's output,
// then the previous effect's, then fixed textures, then targets. Changing this order changes which
// input the shader sees.
void CPostEffect::BindInputs()
{
    CConstantsCache* cache = Constants();
    if (m_Manager) {
        const std::vector<CPostEffect*>& chain = m_Manager->GetChain();
        if (m_PostBufferSamplers != 0 && m_PostBufferIndex >= 0 &&
            m_PostBufferIndex < static_cast<int32>(chain.size()))
            chain[static_cast<size_t>(m_PostBufferIndex)]->BindOutputTo(m_PostBufferSamplers);
        const int32 current = m_Manager->GetCurrentEffect();
        if (m_PostTextureSamplers != 0 && current > 0 && current <= static_cast<int32>(chain.size()))
            chain[static_cast<size_t>(current - 1)]->BindOutputTo(m_PostTextureSamplers);
    }
    if (!cache)
        return;
    for (int32 i = 0; i < kPostSamplerCount; ++i) {
        if (CTexture* texture = GetSamplerTexture(i))
            cache->SetTexture(kPostSamplerConstant + i, texture);
        if (CPostEffectTarget* target = GetSamplerTarget(i)) {
            // A target without a texture leaves the sampler as the steps above set it.
            if (CTexture* texture = TextureOf(target))
                cache->SetTexture(kPostSamplerConstant + i, texture);
        }
    }
    for (size_t i = 0; i < m_ConstantIndexes.size(); ++i)
        SetPostConstant(cache, m_ConstantIndexes[i], m_ConstantValues[i].data());
    const float clock = m_Manager ? m_Manager->GetClock() : 0.0f;
    if (m_DefaultConstant >= 0) {
        const int32 width = m_Output ? m_Output->GetWidth() : 0;
        const int32 height = m_Output ? m_Output->GetHeight() : 0;
        float fraction = 0.0f;
        if (m_TimerPeriod != 0.0f) {
            // With a period of 2 and a first clock of 10, clock 11 gives 0.5; from clock 12 on the
            // fraction stays at 1.
            if (m_TimerStart == 0.0f)
                m_TimerStart = clock;
            fraction = std::clamp((clock - m_TimerStart) / m_TimerPeriod, 0.0f, 1.0f);
        }
        // The size of one texel, for example 1 / 1280 = 0.00078125, or 0 when there is no output.
        m_DefaultValues[0] = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
        m_DefaultValues[1] = height > 0 ? 1.0f / static_cast<float>(height) : 0.0f;
        m_DefaultValues[2] = clock;
        m_DefaultValues[3] = fraction;
        SetPostConstant(cache, m_DefaultConstant, m_DefaultValues);
    }
    if (m_RotationConstant >= 0) {
        constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
        float b = clock * m_RotationSpeed * kTurn;
        // Removes whole turns: clock 2.75 at speed 1 leaves 0.75 of a turn, about 4.71. Truncation
        // keeps the sign, so a negative speed turns the other way.
        b -= std::trunc(b / kTurn) * kTurn;
        const float c = m_RotationScale * std::cos(b);
        const float s = m_RotationScale * std::sin(b);
        // A scaled 2 x 2 rotation, row by row. At 0.75 of a turn and scale 1 it is about {0, 1,
        // -1, 0}.
        const float matrix[4] = {c, -s, s, c};
        SetPostConstant(cache, m_RotationConstant, matrix);
    }
}

// Called on the effect that supplies the image, by the one that reads it. Each set bit of samplers
// picks a sampler: 5 binds the output to samplers 0 and 2.
void CPostEffect::BindOutputTo(uint32 samplers)
{
    if (!m_Output)
        return;
    if (!m_Output->GetRenderTarget())
        m_Output->Make();
    // An output with both sizes at -1 is not bound, and the samplers keep what they had.
    if (m_Output->GetDesc().Width == -1 && m_Output->GetDesc().Height == -1)
        return;
    CPostEffectTarget* source = m_Output;
    // An effect without a shader can pass on another target by name; if that name is not found,
    // its own output is used.
    if (!m_Shader && !m_PopBackbuffer.empty() && m_Manager) {
        if (CPostEffectTarget* popped = m_Manager->FindTarget(m_PopBackbuffer))
            source = popped;
    }
    CTexture* texture = TextureOf(source);
    CConstantsCache* cache = Constants();
    if (!texture || !cache || samplers == 0)
        return;
    for (int32 i = 0; i < kPostSamplerCount; ++i) {
        if (samplers & (1u << i))
            cache->SetTexture(kPostSamplerConstant + i, texture);
    }
}

void CPostEffect::UnbindTextures()
{
    CConstantsCache* cache = Constants();
    if (!cache)
        return;
    for (int32 i = 0; i < m_SamplerCount; ++i)
        cache->SetTexture(kPostSamplerConstant + i, nullptr);
}

// The counterpart of Prepare: ends the output and finishes the targets bound to the extra slots.
// Mode 2 returns at once because Prepare began nothing for it.
void CPostEffect::Finish()
{
    if (!m_Output || m_DepthStencilMode == 2)
        return;
    m_Output->End();
    if (!m_Manager)
        return;
    for (const SBoundedSlot& bounded : m_BoundedSlots) {
        CPostEffectTarget* target = bounded.m_Name.empty() ? nullptr : m_Manager->FindTarget(bounded.m_Name);
        if (CRenderTarget* made = target ? target->GetRenderTarget() : nullptr)
            made->Finish();
    }
}

// Does nothing unless m_ReleaseOutput is set, so other effects keep their target for the next
// Prepare. After a release the pointer is nulled, which makes Prepare acquire a target anew.
void CPostEffect::ReleaseOutput()
{
    if (!m_ReleaseOutput || !m_Output)
        return;
    if (m_Manager)
        m_Manager->ReleaseTarget(m_Output);
    m_Output = nullptr;
}
