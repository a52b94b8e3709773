/*
 * Paints rain ripples into a square render target that GetMap hands out as a texture. Update
 * clears the map, may add a ripple, ages the list and draws what is left as one sprite batch; in
 * dry weather it clears the map once and then leaves it alone. BeginMap and EndMap enclose all
 * painting and must be paired. Without a map, which Init creates only for certain settings, Update
 * does nothing.
 */
#include "render/disaster/RainRipples.h"

#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/device/Direct3D.h"
#include "render/device/Manager.h"
#include "render/disaster/DisasterCommon.h"
#include "render/disaster/DisasterManager.h"
#include "render/resources/Constant.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <cmath>

using namespace DisasterCommon;

namespace
{
CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}
} // namespace

CDisasterRainRipples::~CDisasterRainRipples()
{
    ReleaseResources();
}

// The pointers are reset even without a texture manager, so a second call finds nothing to
// release. The shader is kept for the next Init.
void CDisasterRainRipples::ReleaseResources()
{
    if (CTextureManager* textures = TexturesOf(m_pEngine)) {
        if (m_pMap)
            textures->DestroyRenderTexture(m_pMap);
        if (m_pRippleTexture)
            textures->ReleaseTexture(m_pRippleTexture);
    }
    m_pMap = nullptr;
    m_pRippleTexture = nullptr;
}

int32 CDisasterRainRipples::Init(CRenderEngine* engine)
{
    m_pEngine = engine;
    m_SpawnTimer = 0.0f;
    m_Instances.clear();
    m_Ripples.clear();
    ReleaseResources();
    const int32 water = engine && engine->m_pSettings ? engine->m_pSettings->GetRecord().m_Settings[kWaterSetting] : 0;
    // Other values, including the 0 used when settings are missing, leave the map null; that still
    // counts as success.
    if (water != 3 && water != 4)
        return 1;
    CTextureManager* textures = TexturesOf(engine);
    if (!textures)
        return 1;
    m_pRippleTexture = textures->LoadTexture(kTexture);
    auto* shaders = dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER));
    if (shaders && !m_pShader)
        m_pShader = shaders->LoadShader(kShader, nullptr, true);
    char* name = CreateUuidString();
    if (!name)
        return 1;
    RENDERTARGET_DESC description;
    description.Name = name;
    FreeUuidString(name);
    description.Width = kMapSize;
    description.Height = kMapSize;
    description.ColourFormat = kMapFormat;
    m_pMap = textures->CreateRenderTexture(description);
    // Clears the new map at once, so it holds the neutral colour before any rain, and a dry Update
    // need not clear it again.
    if (m_pMap && BeginMap()) {
        m_Cleared = true;
        EndMap();
    }
    return 1;
}

// Each failure undoes the steps already taken, so after false the caller must not call EndMap.
// After true it must, or the viewport stays pushed.
bool CDisasterRainRipples::BeginMap()
{
    CDirect3D* device = m_pEngine ? m_pEngine->m_pDevice : nullptr;
    if (!device || !m_pMap || device->PushViewport() != 1)
        return false;
    if (m_pMap->Bind(0, nullptr, 0) != 1) {
        device->PopViewport();
        return false;
    }
    if (m_pMap->Activate() != 1 || device->ClearColour(kNeutral) != 1) {
        m_pMap->Finish();
        device->PopViewport();
        return false;
    }
    ++m_Clears;
    return true;
}

void CDisasterRainRipples::EndMap()
{
    m_pMap->Finish();
    if (CDirect3D* device = m_pEngine ? m_pEngine->m_pDevice : nullptr)
        device->PopViewport();
}

// The result points to a member of this object: callers must not free it or keep it longer than
// the object.
CTexture* CDisasterRainRipples::GetMap()
{
    m_MapTexture.m_pTarget = m_pMap;
    return m_pMap ? &m_MapTexture : nullptr;
}

// The map spans -1 to 1 and repeats, so a ripple crossing an edge also needs a copy 2 units away.
// With p = 0.9, q = 0 and size 0.3 the copy sits at p = -1.1. Over a corner there are three
// copies, all with the same life so that they grow together.
void CDisasterRainRipples::AddRipple(float p, float q, float size)
{
    const float wrappedP = p > 0.0f ? p - 2.0f : p + 2.0f;
    const float wrappedQ = q > 0.0f ? q - 2.0f : q + 2.0f;
    const float life = m_Lifetime;
    if (size + std::fabs(p) > 1.0f && size + std::fabs(q) > 1.0f) {
        m_Ripples.push_back({life, size, wrappedP, q});
        m_Ripples.push_back({life, size, p, wrappedQ});
        m_Ripples.push_back({life, size, wrappedP, wrappedQ});
    } else {
        if (p > 0.0f && p + size > 1.0f)
            m_Ripples.push_back({life, size, p - 2.0f, q});
        if (p < 0.0f && p - size < -1.0f)
            m_Ripples.push_back({life, size, p + 2.0f, q});
        if (q > 0.0f && q + size > 1.0f)
            m_Ripples.push_back({life, size, p, q - 2.0f});
        if (q < 0.0f && q - size < -1.0f)
            m_Ripples.push_back({life, size, p, q + 2.0f});
    }
    m_Ripples.push_back({life, size, p, q});
}

void CDisasterRainRipples::Update()
{
    if (!m_pMap)
        return;
    const float dt = FrameSeconds(m_pEngine);
    m_SpawnTimer += dt;
    const CDisasterManager* manager = Manager(m_pEngine);
    const float rain = manager ? manager->GetEnvironment().m_RainAmount : 0.0f;
    if (!(rain > 0.0f)) {
        if (m_Cleared)
            return;
        // Marked cleared even when the clear failed.
        m_Cleared = true;
        if (BeginMap())
            EndMap();
        return;
    }
    if (!BeginMap())
        return;
    // Makes the next dry frame clear the map again.
    m_Cleared = false;
    // The wait is 0.075 seconds at a rain amount of 1 and 1.075 at 0.5. The timer restarts from
    // zero, so a frame adds one ripple at most, plus its copies.
    if (m_SpawnTimer > (1.0f - rain) * 2.0f + 0.075f) {
        m_SpawnTimer = 0.0f;
        const float q = Uniform(0.0f, 1.0f) * 2.0f - 1.0f;
        const float p = Uniform(0.0f, 1.0f) * 2.0f - 1.0f;
        const float size = 0.2f + Uniform(0.0f, 1.0f) * 0.15f;
        AddRipple(p, q, size);
    }
    m_Instances.clear();
    // Walks from the end, so an erase shifts only ripples already handled.
    for (size_t i = m_Ripples.size(); i-- > 0;) {
        SRipple& ripple = m_Ripples[i];
        ripple.timeLeft -= dt;
        // Runs from 1 down to 0 over the lifetime. At 0.25 a ripple is drawn at three quarters of
        // its size with 0.25 as its fourth value; at 0 it is removed.
        float f = m_Lifetime > 0.0f ? ripple.timeLeft / m_Lifetime : 0.0f;
        if (f < 0.0f)
            f = 0.0f;
        if (f > 0.0f) {
            m_Instances.insert(m_Instances.end(), {ripple.p, ripple.q, ripple.size * (1.0f - f), f});
        } else {
            m_Ripples.erase(m_Ripples.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    auto* sprites = dynamic_cast<CSpriteManager*>(m_pEngine->GetManager(MANAGER_SPRITE));
    CConstantsCache* constants = m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    if (!m_Instances.empty() && sprites && m_pShader) {
        if (constants)
            constants->SetTexture(constants->RegisterConstant("cTexture3", CT_TEXTURE, 1), m_pRippleTexture);
        SPRITE_CHUNK chunk;
        chunk.Count = static_cast<int32>(m_Instances.size() / 4);
        chunk.Data = m_Instances.data();
        SPRITE_BATCH batch;
        batch.Shader = m_pShader;
        batch.Technique = kTechnique;
        batch.FloatsPerSprite = 4;
        batch.Chunks = &chunk;
        batch.ChunkCount = 1;
        sprites->RenderBatch(&batch, false);
        ++m_PaintedFrames;
    }
    // Reached even when nothing was drawn, to match BeginMap above.
    EndMap();
}
