/*
 * Runs lightning flashes from a pooled record to drawn lines and light. CreateFlash stamps a new
 * bolt with the current time, and everything later follows from that age: BuildSegments walks the
 * bolt tree to find how far it has grown or faded, and AddFlashLight shapes a short pulse. The
 * segments of all flashes gather in one shared list, which DrawSegments submits and empties, so
 * building must come before drawing in each frame. Init has to run first, since the bolts, texture
 * and clock depend on the engine it stores.
 */
#include "render/disaster/Flashes.h"

#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/disaster/DisasterCommon.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/DisasterRenderObjects.h"
#include "render/disaster/LightningSystem.h"
#include "render/environment/AmbientMap.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}
} // namespace

CDisasterFlashes::~CDisasterFlashes()
{
    if (CTextureManager* textures = TexturesOf(m_pEngine); textures && m_pTexture)
        textures->ReleaseTexture(m_pTexture);
    delete m_pLightning;
}

int32 CDisasterFlashes::Init(CRenderEngine* engine)
{
    m_pEngine = engine;
    if (CTextureManager* textures = TexturesOf(engine); textures && !m_pTexture)
        m_pTexture = textures->LoadTexture(kTexture);
    if (!m_pLightning)
        m_pLightning = new CLightningSystem(engine);
    auto* shaders = engine ? dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER)) : nullptr;
    if (shaders && !m_pShader)
        m_pShader = shaders->LoadShader(kShader, nullptr, true);
    return 1;
}

float CDisasterFlashes::Now() const
{
    // Milliseconds to seconds: 2500 gives 2.5. Without an engine the time stands at 0.
    return m_pEngine ? static_cast<float>(static_cast<uint32>(m_pEngine->m_TotalTime)) * 0.001f : 0.0f;
}

DISASTER_FLASH* CDisasterFlashes::CreateFlash()
{
    DISASTER_FLASH* flash = m_Pool.Allocate();
    const CDisasterManager* manager = DisasterCommon::Manager(m_pEngine);
    // The bolt is generated around x = z = 0, and BuildSegments adds the object's position, so a
    // flash can move without a new bolt. Only the height comes from the environment, or 40 without
    // a manager.
    const float start[3] = {0.0f, manager ? manager->GetEnvironment().m_CloudHeight : 40.0f, 0.0f};
    flash->bolt = m_pLightning ? m_pLightning->GenerateBolt(start) : nullptr;
    flash->startTime = Now();
    flash->finished = 0;
    ++m_Live;
    return flash;
}

void CDisasterFlashes::ReleaseFlash(DISASTER_FLASH* flash)
{
    if (!flash)
        return;
    // The points belong to the generator's pool, so they go back there before the record goes to
    // its own.
    if (m_pLightning)
        m_pLightning->ReleaseBolt(flash->bolt);
    flash->bolt = nullptr;
    flash->finished = 0;
    flash->startTime = 0.0f;
    m_Pool.Free(flash);
    if (m_Live > 0)
        --m_Live;
}

void CDisasterFlashes::BuildSegments(const CDisasterFlashRenderObject* object)
{
    DISASTER_FLASH* flash = object ? object->m_pFlash : nullptr;
    if (!flash || flash->finished)
        return;
    const float* origin = object->m_Position;
    // The length each path may have reached by now: an age of 0.1 s gives 20 units. Every child
    // starts with what its parent's path has left, so all branches grow at the same speed.
    const float budget = (Now() - flash->startTime) * kGrowthSpeed;
    // The list may already hold other flashes' segments; the fade below must touch only those from
    // here on.
    const size_t first = m_Segments.size();
    bool complete = true;
    float smallestRest = 3.4028235e38f;
    std::vector<std::pair<const LS_POINT*, float>> stack;
    stack.emplace_back(flash->bolt, budget);
    while (!stack.empty()) {
        // Copied, not referenced, because the pop destroys the entry.
        const auto [point, rest] = stack.back();
        stack.pop_back();
        if (!point || point->children.empty())
            continue;
        for (const LS_POINT* child : point->children) {
            if (!child)
                continue;
            DISASTER_FLASH_SEGMENT segment {};
            float direction[3];
            float length = 0.0f;
            for (int32 k = 0; k < 3; ++k) {
                segment.start[k] = point->position[k] + origin[k];
                segment.end[k] = child->position[k] + origin[k];
                direction[k] = segment.end[k] - segment.start[k];
                length += direction[k] * direction[k];
            }
            length = std::sqrt(length);
            segment.startWidth = point->weight;
            segment.endWidth = child->weight;
            segment.alpha = 1.0f;
            // With 4 units left on a segment of length 10 the scale is 0.4, so the line stops 40%
            // of the way and its children are not visited. A segment reached exactly still counts
            // as growing.
            if (length >= rest) {
                // Still growing: the end is clipped to what the budget reaches.
                const float scale = length > 0.0f ? std::max(rest, 0.0f) / length : 0.0f;
                for (int32 k = 0; k < 3; ++k)
                    segment.end[k] = segment.start[k] + direction[k] * scale;
                complete = false;
                m_Segments.push_back(segment);
                continue;
            }
            m_Segments.push_back(segment);
            const float left = rest - length;
            if (!child->children.empty())
                stack.emplace_back(child, left);
            else
                smallestRest = std::min(smallestRest, left);
        }
    }
    if (!complete)
        return;
    // A single-point bolt has no tip: it is finished at once.
    const float s = smallestRest * 0.005f;
    // The smallest rest belongs to the longest path, so s is the time in seconds since the last
    // tip was reached (0.005 is 1 / kGrowthSpeed). The factor is 1 / 0.15: 15 units past the tip
    // give s = 0.075 and alpha 0.5.
    const float alpha = 1.0f - std::min(s * 6.6666665f, 1.0f);
    for (size_t i = first; i < m_Segments.size(); ++i)
        m_Segments[i].alpha = alpha;
    // From the next call on the flash adds no segments, but its record stays with the object until
    // it is returned.
    if (s >= kFadeSeconds)
        flash->finished = 1;
}

void CDisasterFlashes::DrawSegments()
{
    if (m_Segments.empty())
        return;
    auto* lines = m_pEngine ? dynamic_cast<CVolumeLineRenderer*>(m_pEngine->GetRenderer(RENDERER_VOLUMELINE)) : nullptr;
    if (lines) {
        VOLUMELINE_DESC description;
        description.Width = 1.0f;
        description.Flags = 0;
        description.Format = 0;
        description.Texture0 = m_pTexture;
        if (lines->AddPrimitives(description, m_Segments.data(), static_cast<int32>(m_Segments.size()), 1, m_pShader,
                                 0, static_cast<int32>(sizeof(DISASTER_FLASH_SEGMENT)), 0) == 1)
            ++m_BatchesDrawn;
    }
    // Emptied even when there is no line renderer, so old segments never pile up into the next
    // frame.
    m_Segments.clear();
}

void CDisasterFlashes::AddFlashLight(const CDisasterFlashRenderObject* object, CAmbientMap& map)
{
    const DISASTER_FLASH* flash = object ? object->m_pFlash : nullptr;
    if (!flash)
        return;
    float a = 0.0f;
    if (CCamera* camera = DisasterCommon::Camera(m_pEngine)) {
        const float d = DisasterCommon::HorizontalDistance(camera->GetTarget(), object->m_Position[0], object->m_Position[2]);
        // Falls linearly to zero at 75 units from the camera's target, measured on the ground
        // plane: 30 units give 0.6. Without a camera the factor stays 0 and no light is added.
        a = 1.0f - DisasterCommon::Clamp01(d * 0.013333334f);
    }
    const float t = Now() - flash->startTime;
    // Rises over the first 0.05 s, then falls over 0.25 s: 0.5 at 0.025 s, 1 at 0.05 s, 0.5 again
    // at 0.175 s and nothing from 0.3 s on. The pulse depends on age alone, not on whether the
    // bolt is fully grown.
    const float f = t < 0.05f ? t * 20.0f : 1.0f - std::min((t - 0.05f) * 4.0f, 1.0f);
    const float intensity = f * a;
    if (!(intensity > 0.0f))
        return;
    AmbientModifier pulse;
    InitAmbientModifier(pulse, 0);
    pulse.Values[4] = 0.7f * intensity;
    pulse.Values[5] = 0.7f * intensity;
    pulse.Values[6] = intensity;
    pulse.Values[7] = intensity;
    map.AddModifier(pulse);
}
