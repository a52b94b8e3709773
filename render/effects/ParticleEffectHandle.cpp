/*
 * Plays one particle emitter on the render thread: Update advances the clocks and reports whether
 * a simulation step is due, and Draw hands the live particles to the sprite manager. The particles
 * live in the handle's own buffer or, for a bound looping definition, in the definition's shared
 * buffer; GetActiveBuffer makes that choice for both. Update must run before Simulate and Draw,
 * since it sets the world matrix and the orientation they read. Bound particles stay in emitter
 * space and are moved by a shader matrix, while unbound ones are already in world space when they
 * are drawn.
 */
#include "render/effects/ParticleEffectHandle.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderObject.h"
#include "render/effects/ParticleEffect.h"
#include "render/environment/CameraManager.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Constant.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Null without an engine or a device, so callers test one pointer instead of the whole path.
CConstantsCache* Constants(CRenderEngine* engine)
{
    return engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
}
} // namespace

// The buffer is created in the initialiser list because Reset rewinds it. The qualified call
// spells out that this class's Reset runs, as virtual dispatch inside a constructor goes no
// further down.
CParticleEffectHandle::CParticleEffectHandle() : m_pBuffer(new CParticleBuffer(2))
{
    D3DXMatrixIdentity(&m_World);
    CParticleEffectHandle::Reset();
}

// The handle owns its buffer and the lazily created orientation. A shared buffer is a member of
// the definition and is not touched here.
CParticleEffectHandle::~CParticleEffectHandle()
{
    if (m_pBuffer)
        m_pBuffer->Clear();
    delete m_pOrientation;
    delete m_pBuffer;
}

// The type tag guards the static_cast: a missing definition or one of another effect type gives
// null, which callers must test.
CParticleEffect* CParticleEffectHandle::Particles() const
{
    return m_pDefinition && m_pDefinition->m_EffectType == EFFECT_TYPE_PARTICLE
               ? static_cast<CParticleEffect*>(m_pDefinition)
               : nullptr;
}

// Same test as the definition's IsShared, but usable with no definition attached and without the
// cast.
bool CParticleEffectHandle::Shared() const
{
    return m_pDefinition && m_pDefinition->m_Bound && m_pDefinition->m_Loop;
}

// Null when the definition is bound and looping yet not a particle effect, so the result needs a
// test even though the own buffer exists from construction on.
CParticleBuffer* CParticleEffectHandle::GetActiveBuffer() const
{
    if (Shared()) {
        CParticleEffect* particles = Particles();
        return particles ? &particles->m_SharedBuffer : nullptr;
    }
    return m_pBuffer;
}

// Counts the own buffer only; a shared one belongs to the definition and would otherwise be added
// once per handle.
int32 CParticleEffectHandle::GetMemorySize()
{
    int32 size = static_cast<int32>(sizeof(CParticleEffectHandle));
    if (m_pBuffer)
        size += m_pBuffer->GetMemorySize();
    return size;
}

// Leaves a shared buffer alone, because other handles of the definition may still draw from it.
void CParticleEffectHandle::ReleaseParticles()
{
    if (m_pBuffer)
        m_pBuffer->Clear();
}

// Also called by Simulate once a stopping handle has run out of particles. An allocated
// orientation is kept and set to identity rather than freed, so from then on Draw uses that matrix
// and not its view-inverse fallback until RefreshOrientation writes it again.
void CParticleEffectHandle::Reset()
{
    if (m_pBuffer)
        m_pBuffer->Rewind();
    if (m_pOrientation)
        D3DXMatrixIdentity(m_pOrientation);
    D3DXMatrixIdentity(&m_World);
    CBaseEffectHandle::Reset();
}

// Builds the matrix the sprites are aligned to. The curves are read at age 0 with 0.5 in the place
// where Place passes a particle's seed, so the result is one orientation for the whole emitter.
void CParticleEffectHandle::RefreshOrientation()
{
    CParticleEffect* particles = Particles();
    if (!particles)
        return;
    const float roll = particles->m_Curves[CParticleEffect::ROTATION].EvaluateWithVariance(0.0f, 0.5f);
    if (particles->m_Alignment == 1) {
        auto* cameras = m_pEngine ? dynamic_cast<CCameraManager*>(m_pEngine->GetManager(MANAGER_CAMERA)) : nullptr;
        CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
        if (!camera)
            return;
        if (!m_pOrientation)
            m_pOrientation = new D3DXMATRIX;
        // Alignment 1 turns about the vertical axis only: a camera direction of (0, 0, 1) gives
        // yaw 0 and (1, 0, 0) gives a quarter turn, whatever the camera's pitch.
        const float* d = camera->GetDirection();
        D3DXMatrixRotationYawPitchRoll(m_pOrientation, std::atan2(d[0], d[2]), 0.0f, roll);
        return;
    }
    if (particles->m_Alignment == 2) {
        if (!m_pOrientation)
            m_pOrientation = new D3DXMATRIX;
        D3DXMatrixRotationYawPitchRoll(
            m_pOrientation, particles->m_Curves[CParticleEffect::ROTATION_Y].EvaluateWithVariance(0.0f, 0.5f),
            particles->m_Curves[CParticleEffect::ROTATION_X].EvaluateWithVariance(0.0f, 0.5f), roll);
        return;
    }
    // Other alignments need no matrix of their own, as Draw falls back to the inverse view. One
    // that already exists must follow the camera here, or Draw would go on using its old contents.
    if (!m_pOrientation)
        return;
    CConstantsCache* cache = Constants(m_pEngine);
    const CConstant* inverse = cache ? cache->FindConstant("cMtxViewInv") : nullptr;
    if (inverse && inverse->m_Type == CT_MATRIX && inverse->GetFloats())
        *m_pOrientation = D3DXMATRIX(inverse->GetFloats());
}

// The first update goes through even with a zero step or a frozen handle, so the matrices are set
// before anything is drawn.
int32 CParticleEffectHandle::Update(int32 value)
{
    (void)value;
    UpdateTiming();
    const bool first = (m_State & EFFECT_HANDLE_FIRST_UPDATE) != 0;
    const bool frozen = (m_State & EFFECT_HANDLE_FROZEN) != 0;
    const bool running = (m_State & EFFECT_HANDLE_RUNNING) != 0;
    if (!(first || (running && !frozen && m_Step != 0))) {
        // A paused emitter still has to follow a moving camera, so its orientation is refreshed
        // although no step is due.
        if (!(m_State & EFFECT_HANDLE_STOPPING) && (frozen || m_Step == 0))
            RefreshOrientation();
        return 0;
    }
    m_State &= ~EFFECT_HANDLE_FIRST_UPDATE;
    CParticleEffect* particles = Particles();
    const bool shared = Shared();
    CParticleBuffer* buffer = GetActiveBuffer();
    if (!particles || !buffer)
        return 0;
    const bool simulated = buffer->m_Simulated;

    uint32 counted = m_Step;
    // A negative age is the remaining delay. A step that crosses its end counts just the part
    // after it towards m_SinceStart: age -30 and step 50 give age 20 and counted 20.
    if (m_Age < 0) {
        m_Age += static_cast<int32>(m_Step);
        m_Clock = std::max(m_Age, 0);
        if (m_Age > 0)
            counted = static_cast<uint32>(m_Age);
    } else {
        m_Age += static_cast<int32>(m_Step);
    }

    EFFECT_TRANSFORM placement;
    placement.Position[0] = placement.Position[1] = placement.Position[2] = 0.0f;
    placement.Rotation[3] = 1.0f;
    if (m_pOwner)
        placement = m_pOwner->GetTransform();
    std::memcpy(m_CachedPosition, placement.Position, sizeof(m_CachedPosition));
    const D3DXQUATERNION rotation(placement.Rotation[0], placement.Rotation[1], placement.Rotation[2],
                                  placement.Rotation[3]);
    const D3DXVECTOR3 position(placement.Position[0], placement.Position[1], placement.Position[2]);
    // A bound emitter's matrix leaves out the owner's scale, because Draw passes that scale to the
    // shader in the colour-map constant; putting it in both places would apply it twice.
    D3DXMatrixAffineTransformation(&m_World, particles->m_Bound ? 1.0f : placement.Scale, nullptr, &rotation,
                                   &position);

    // A cycle of no length is at its end.
    const float t = particles->m_Duration != 0
                        ? static_cast<float>(static_cast<uint32>(m_Age)) / static_cast<float>(particles->m_Duration)
                        : 1.0f;
    D3DXMATRIX emitter;
    D3DXMatrixRotationYawPitchRoll(&emitter, particles->m_EmitterRot[1].EvaluateWithVariance(t, 0.5f),
                                   particles->m_EmitterRot[0].EvaluateWithVariance(t, 0.5f),
                                   particles->m_EmitterRot[2].EvaluateWithVariance(t, 0.5f));
    // With row vectors the left matrix acts first, so the emitter's own rotation happens in local
    // space before the owner's scale, rotation and position.
    D3DXMatrixMultiply(&m_World, &emitter, &m_World);
    RefreshOrientation();

    if ((m_State & EFFECT_HANDLE_RUNNING) && !(m_State & EFFECT_HANDLE_FROZEN) && counted != 0) {
        if (m_SinceStart != 0 || !(m_State & EFFECT_HANDLE_STOPPING))
            m_SinceStart += static_cast<int32>(counted);
        // Summed in 64 bits so that a long delay plus a long life cannot overflow before the
        // comparison.
        const int64 cycle = static_cast<int64>(particles->m_Delay) +
                            static_cast<int64>(std::max(particles->m_LifeTime, particles->m_Duration));
        if (m_SinceStart > cycle)
            m_SinceStart = 0;
    }
    // For a shared definition the first handle to get here claims the step and the others return 0
    // until BeginFrame clears the flag. Their own age and matrices have been brought up to date by
    // then, which Draw relies on.
    if (simulated)
        return shared ? 0 : 1;
    if (shared)
        buffer->m_Simulated = true;
    return 1;
}

// Returns 1 once the constants are set, even when the buffer holds no live particle.
int32 CParticleEffectHandle::Draw(uint32 mask)
{
    CParticleEffect* particles = Particles();
    if (!particles || !CanDraw(mask))
        return 0;
    CParticleBuffer* buffer = GetActiveBuffer();
    CEffectManager* effects = particles->GetEffectManager();
    CConstantsCache* cache = Constants(m_pEngine);
    if (!buffer || !effects || !cache)
        return 0;
    const bool shared = Shared();

    // The view matrix is copied by value because the batch below may overwrite the constant; a
    // kept pointer would then show the new contents.
    float savedView[16] = {};
    const CConstant* view = cache->GetConstant(kConstantMtxView);
    const bool haveView = view && view->m_Type == CT_MATRIX && view->GetFloats();
    if (haveView)
        std::memcpy(savedView, view->GetFloats(), sizeof(savedView));

    D3DXMATRIX orientation;
    D3DXMatrixIdentity(&orientation);
    if (m_pOrientation) {
        orientation = *m_pOrientation;
    } else if (const CConstant* inverse = cache->FindConstant("cMtxViewInv");
               inverse && inverse->m_Type == CT_MATRIX && inverse->GetFloats()) {
        orientation = D3DXMATRIX(inverse->GetFloats());
    }

    const float ownerScale = m_pOwner ? m_pOwner->GetTransform().Scale : 1.0f;
    float colorMap[4];
    std::memcpy(colorMap, particles->GetColorSlot(), sizeof(colorMap));
    // Slots 1 and 2 of the definition's colour vector are replaced in a local copy, so the
    // definition itself stays unchanged for its other handles.
    colorMap[1] = static_cast<float>(effects->GetColorMapRowCount());
    colorMap[2] = particles->m_Bound ? ownerScale : 1.0f;
    effects->SetVectorConstant(effects->GetColormapIndexConstant(), colorMap);
    effects->SetVectorConstant(effects->GetTextureAtlasConstant(), particles->m_Atlas);
    effects->SetMatrixConstant(effects->GetConstantIndex(EFFECT_CONSTANT_ALIGN_MATRIX), &orientation._11);
    effects->SetMatrixConstant(effects->GetConstantIndex(EFFECT_CONSTANT_LIGHT_ALIGN_MATRIX), &orientation._11);

    // The owner's word holds blue in its lowest byte, then green, red, alpha.
    const uint32 colour = m_pOwner ? m_pOwner->GetTransform().Colour : 0xFFFFFFFFu;
    // Reorders the word to red, green, blue, alpha in 0 to 1: 0x80FF4020 becomes about 1.0, 0.25,
    // 0.13, 0.5.
    const float rgba[4] = {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(colour & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 24) & 0xFF) / 255.0f};
    effects->SetEffectConstants(particles->m_pTextures[0], particles->m_pTextures[1], particles->m_pTextures[2],
                                colorMap, rgba, nullptr);

    // Place has already moved unbound particles into world space, so they get the identity; using
    // m_World for them would transform them twice.
    D3DXMATRIX emitter;
    D3DXMatrixIdentity(&emitter);
    if (particles->m_Bound)
        emitter = m_World;
    effects->SetMatrixConstant(effects->GetConstantIndex(EFFECT_CONSTANT_EMITTER_MATRIX), &emitter._11);

    if (buffer->GetLiveCount() != 0) {
        auto* sprites = m_pEngine ? dynamic_cast<CSpriteManager*>(m_pEngine->GetManager(MANAGER_SPRITE)) : nullptr;
        if (sprites) {
            // One chunk covers the live particles, which therefore have to lie contiguously from
            // the first live vertex on. The chunk is a local, so it must outlive the RenderBatch
            // call.
            const SPRITE_CHUNK chunk {buffer->GetLiveCount(),
                                      reinterpret_cast<const float*>(buffer->FirstLiveVertex())};
            SPRITE_BATCH batch;
            batch.Shader = GetDrawShader();
            batch.SpriteTexture = particles->m_pTextures[0];
            batch.NormalTexture = particles->m_pTextures[1];
            batch.FilterTexture = particles->m_pTextures[2];
            batch.Technique = GetTechnique();
            // Eight floats are what Simulate and Place fill per vertex: three for position, then
            // size, wind weight, sine, cosine and age. A new vertex field has to change this
            // number too.
            batch.FloatsPerSprite = 8;
            batch.Mode = 1;
            batch.Chunks = &chunk;
            batch.ChunkCount = 1;
            sprites->RenderBatch(&batch, shared);
        }
    }

    // The constant is fetched again after the batch and written back only if its contents differ,
    // which spares an upload when the view was left alone.
    view = cache->GetConstant(kConstantMtxView);
    if (haveView && view && view->GetFloats() && std::memcmp(view->GetFloats(), savedView, sizeof(savedView)) != 0)
        cache->SetMatrices(kConstantMtxView, savedView, 1);
    return 1;
}
