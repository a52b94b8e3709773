/*
 * Simulates a disc of wind-blown dust and draws it as one batch of sprites. SetData stores the
 * area; PrepareFrame culls it, dims the sky and rebuilds or ages the particles; Render sends the
 * sprites that PrepareFrame left behind. m_Particles and m_Sprites run in parallel, index i in one
 * belonging to index i in the other, so they are resized together. Create has to come first, since
 * Render needs the shader and texture it loads.
 */
#include "render/disaster/Sandstorm.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/resources/Constant.h"
#include "render/core/EngineSettings.h"
#include "render/device/Direct3D.h"
#include "render/core/RenderEngine.h"
#include "render/disaster/DisasterCommon.h"
#include "render/environment/AmbientMap.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace DisasterCommon;

namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr int32 kDetailSetting = 18;
} // namespace

// Disc area times density, scaled by 0.6 at detail level 0 up to 1.0 at level 2. Radius 20 and
// density 2 give 1507 particles at level 0 and 2513 at level 2.
int32 CSandstormEffect::ParticleCount(float radius, float density, int32 detailLevel)
{
    // Negated comparisons turn away NaN as well as zero and negative values.
    if (!(radius > 0.0f) || !(density > 0.0f))
        return 0;
    const double n = static_cast<double>(kPi) * double(radius) * double(radius) * double(density) *
                     (0.6 + 0.4 * double(detailLevel) / 2.0);
    // The limit is tested in double before the cast, because converting a value too large for
    // int32 is undefined.
    return n >= double(kMaxParticles) ? kMaxParticles : static_cast<int32>(n);
}

CSandstormEffect::~CSandstormEffect()
{
    auto* textures = m_pEngine ? dynamic_cast<CTextureManager*>(m_pEngine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (m_pDustTexture && textures)
        textures->ReleaseTexture(m_pDustTexture);
}

int32 CSandstormEffect::Create(CRenderEngine* engine)
{
    m_pEngine = engine;
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants) {
        m_ColourConstants[0] = constants->RegisterConstant("cSandstormStartColor", CT_VECTOR, 1);
        m_ColourConstants[1] = constants->RegisterConstant("cSandstormEndColor", CT_VECTOR, 1);
    }
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (!m_pDustTexture && textures)
        m_pDustTexture = textures->LoadTexture(kDustTexture);
    // Empty lists make the next visible PrepareFrame rebuild the particles.
    m_Particles.clear();
    m_Sprites.clear();
    auto* shaders = engine ? dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER)) : nullptr;
    if (!m_pShader && shaders)
        m_pShader = shaders->LoadShader(kShaderFile, nullptr, true);
    return 1;
}

void CSandstormEffect::SetData(const void* data)
{
    DISASTER_AREA_DATA record;
    std::memcpy(&record, data, sizeof(record));
    if (!IsFiniteAreaData(record))
        return;
    // Height and intensity need no rebuild: intensity is applied to the sprites in each visible
    // frame, and a new height reaches a particle at its next respawn.
    if (record.radius != m_Radius || record.x != m_Position[0] || record.z != m_Position[2])
        m_Rebuild = true;
    m_Position[0] = record.x;
    m_Position[1] = record.y;
    m_Position[2] = record.z;
    m_Radius = record.radius;
    m_Intensity = Clamp01(record.intensity);
}

float CSandstormEffect::CameraRamp() const
{
    CCamera* camera = Camera(m_pEngine);
    if (!camera)
        return 1.0f;
    const float d = HorizontalDistance(camera->GetTarget(), m_Position[0], m_Position[2]);
    return Ramp(d, 0.25f * m_Radius, 0.75f * m_Radius + 30.0f);
}

void CSandstormEffect::PrepareFrame()
{
    CCamera* camera = Camera(m_pEngine);
    // Respawn places particles at up to 1.1 times the radius, the disc plus its wobble. Radius 20
    // gives a half-width of 22.5.
    const float b = m_Radius * 1.1f + 0.5f;
    const float minimum[3] = {m_Position[0] - b, 0.5f, m_Position[2] - b};
    const float maximum[3] = {m_Position[0] + b, 10.0f, m_Position[2] + b};
    // While culled, the particles keep their ages and a pending m_Rebuild waits for the next
    // visible frame.
    if (!(m_Radius > 0.0f) || !(m_Intensity > 0.0f) || !camera || IsBoxOutside(camera, minimum, maximum)) {
        m_Visible = false;
        return;
    }
    m_Visible = true;
    const float h = CameraRamp();
    LowerSkyBrightness(m_pEngine, Clamp01(1.0f - 0.5f * std::min(m_Intensity, 1.0f - h)));

    float wx = 0.0f;
    float wz = 1.0f;
    if (CAmbientMap* map = AmbientMap(m_pEngine)) {
        wx = map->GetCurrent().Wind[0];
        wz = map->GetCurrent().Wind[1];
    }
    const float dt = FrameSeconds(m_pEngine);
    const D3DXMATRIX& view = camera->GetView();
    // The wind's component along the view's x axis, so that sprites roll in step with their drift
    // across the screen.
    const float s = (view._11 * wx + view._31 * wz) * dt;

    const int32 level = m_pEngine && m_pEngine->m_pSettings
                            ? std::clamp(m_pEngine->m_pSettings->GetRecord().m_Settings[kDetailSetting], 0, 2)
                            : 0;
    if (m_Rebuild || m_Particles.empty() || level != m_DetailLevel) {
        m_Rebuild = false;
        m_DetailLevel = level;
        const int32 n = ParticleCount(m_Radius, m_Settings.density, level);
        m_Particles.assign(static_cast<size_t>(n), SParticle());
        m_Sprites.assign(static_cast<size_t>(n), SSprite());
        for (size_t i = 0; i < m_Particles.size(); ++i) {
            // Ages spread over the period keep the dust from appearing and fading in unison.
            m_Particles[i].age = Uniform(0.0f, m_Settings.period);
            Respawn(i);
        }
    }
    const float period = m_Settings.period;
    for (size_t i = 0; i < m_Particles.size(); ++i) {
        SParticle& p = m_Particles[i];
        SSprite& q = m_Sprites[i];
        p.age += dt;
        if (p.age >= period)
            Respawn(i);
        const float f = period > 0.0f ? p.age / period : 0.0f;
        q.x += p.speed * dt * wx;
        q.y += 0.2f * dt;
        q.z += p.speed * dt * wz;
        q.size = p.size * f;
        // A parabola over the turn: the factor is 0 at f = 0, 0.75 at 0.25, 1 at 0.5 and 0 again
        // at 1, which hides the jump to a new place on respawn.
        const float e = 2.0f * f - 1.0f;
        q.alpha = (1.0f - e * e) * p.alpha * m_Intensity;
        q.ageFraction = f;
        q.rotation -= s;
    }
}

// Starts a new turn for particle i and carries over the time past the period: age 3.1 with period
// 3 becomes 0.1. m_Radius must be above 0, as PrepareFrame has checked, because the edge fraction
// divides by it.
void CSandstormEffect::Respawn(size_t i)
{
    SParticle& p = m_Particles[i];
    SSprite& q = m_Sprites[i];
    const float period = m_Settings.period;
    if (period > 0.0f)
        p.age -= period * std::floor(p.age / period);
    const float u = Uniform(0.0f, 1.0f);
    // Cubing u pushes particles towards the rim: u = 0.5 gives g = 0.875, so about half of them
    // start in the outer eighth of the radius.
    const float g = 1.0f - u * u * u;
    const float a = Uniform(0.0f, 2.0f * kPi);
    const float seconds = m_pEngine ? static_cast<float>(m_pEngine->m_TotalTime) * 0.001f : 0.0f;
    const float r = m_Radius * g + 0.1f * m_Radius * std::sin(seconds / 60.0f + a * m_Radius * 0.01f);
    q.x = m_Position[0] + r * std::cos(a);
    q.y = m_Position[1];
    q.z = m_Position[2] + r * std::sin(a);
    q.rotation = Uniform(0.0f, 2.0f * kPi);
    q.size = 0.0f;
    const float edge = r / m_Radius;
    p.alpha = (1.0f - edge * edge) * m_Settings.edgeAlpha + Uniform(m_Settings.alphaMin, m_Settings.alphaMax);
    p.speed = Uniform(m_Settings.speedMin, m_Settings.speedMax);
    p.size = (2.0f - g) * 0.5f * Uniform(m_Settings.sizeMin, m_Settings.sizeMax);
    // The ground is sampled once per turn; afterwards the particle rises slowly and does not
    // follow the terrain it drifts over.
    auto* terrain = m_pEngine ? dynamic_cast<CTerrainManager*>(m_pEngine->GetManager(MANAGER_TERRAIN)) : nullptr;
    if (terrain && terrain->HasTerrain()) {
        const float t =
            terrain->GetTerrainHeightFixed(CTerrainManager::ToFixed(q.x), CTerrainManager::ToFixed(q.z));
        if (t >= 0.1f) {
            q.y += p.size * 0.4f + t;
        } else {
            // Over water the particle stays invisible for this turn.
            p.alpha = 0.0f;
            p.size = 0.0f;
        }
    }
}

void CSandstormEffect::Render()
{
    // A loaded shader means that Create had an engine, which is why m_pEngine is used unchecked
    // below.
    if (!m_Visible || !m_pShader || !m_pDustTexture)
        return;
    CConstantsCache* constants = m_pEngine->m_pDevice ? m_pEngine->m_pDevice->GetConstantsCache() : nullptr;
    if (constants) {
        if (m_ColourConstants[0] >= 0)
            constants->SetVectorsIfDifferent(m_ColourConstants[0], m_Settings.startColour, 1);
        if (m_ColourConstants[1] >= 0)
            constants->SetVectorsIfDifferent(m_ColourConstants[1], m_Settings.endColour, 1);
    }
    auto* sprites = dynamic_cast<CSpriteManager*>(m_pEngine->GetManager(MANAGER_SPRITE));
    if (!sprites || m_Sprites.empty())
        return;
    SPRITE_CHUNK chunk;
    chunk.Count = static_cast<int32>(m_Sprites.size());
    chunk.Data = &m_Sprites[0].x;
    SPRITE_BATCH batch;
    batch.Shader = m_pShader;
    batch.SpriteTexture = m_pDustTexture;
    batch.Technique = 0;
    batch.FloatsPerSprite = 8;
    batch.Chunks = &chunk;
    batch.ChunkCount = 1;
    sprites->RenderBatch(&batch, false);
    ++m_BatchesDrawn;
}

void CSandstormEffect::AddLightingModifiers(CAmbientMap& map)
{
    if (!(m_Radius > 0.0f) || !Camera(m_pEngine))
        return;
    // The same strength as the sky dimming, but independent of m_Visible, so the light also
    // changes while the disc is out of view.
    const float a = std::min(1.0f - CameraRamp(), m_Intensity);
    AddStormModifiers(map, a, kSandstormModifiers);
}
