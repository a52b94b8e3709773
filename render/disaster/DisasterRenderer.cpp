/*
 * Drives the submitted disaster objects and the shared weather parts through a frame.
 * PrepareObjects readies the effects and the rain, Render draws in a fixed order that depends on
 * the pass bits and on which side of the clouds the camera is, and PushAmbientModifiers lets the
 * same objects change the ambient light. Each walk over m_Objects skips foreign objects and
 * dispatches on m_Type, which must match the object's real class because the casts after it are
 * static. Parts may be missing, so they are tested before use.
 */
#include "render/disaster/DisasterRenderer.h"

#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/disaster/DisasterCommon.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/CloudLayer.h"
#include "render/disaster/RainLines.h"
#include "render/disaster/Flashes.h"
#include "render/disaster/RainDrops.h"
#include "render/disaster/RainRipples.h"
#include "render/disaster/DisasterRenderObjects.h"
#include "render/disaster/Sandstorm.h"
#include "render/disaster/Storm.h"
#include "render/disaster/Tornado.h"

CDisasterRenderer::~CDisasterRenderer()
{
    delete m_pCloudLayer;
    delete m_pRainDrops;
    delete m_pRainLines;
    delete m_pRainRipples;
    delete m_pFlashes;
}

namespace
{
// A part that is missing is made and initialised.
template <class TPart>
void EnsurePart(TPart*& part, CRenderEngine* engine)
{
    // The pointer is taken by reference, so the new part lands in the member itself, and a
    // repeated call leaves an existing part untouched.
    if (!part) {
        part = new TPart;
        part->Init(engine);
    }
}
} // namespace

int32 CDisasterRenderer::Init()
{
    EnsurePart(m_pCloudLayer, m_Engine);
    EnsurePart(m_pFlashes, m_Engine);
    EnsurePart(m_pRainDrops, m_Engine);
    EnsurePart(m_pRainLines, m_Engine);
    EnsurePart(m_pRainRipples, m_Engine);
    return 1;
}

void CDisasterRenderer::PrepareObjects()
{
    // The cloud layer begins its frame before any effect prepares, and the rain parts update after
    // all of them.
    if (m_pCloudLayer)
        m_pCloudLayer->BeginFrame();
    for (CRenderObject* object : m_Objects) {
        auto* disaster = dynamic_cast<CDisasterRenderObject*>(object);
        if (!disaster)
            continue;
        switch (disaster->m_Type) {
        case DISASTER_TORNADO:
            if (auto* effect = static_cast<CDisasterTornadoRenderObject*>(disaster)->m_pEffect)
                effect->PrepareFrame();
            break;
        case DISASTER_SANDSTORM:
            if (auto* effect = static_cast<CDisasterSandstormRenderObject*>(disaster)->m_pEffect)
                effect->PrepareFrame();
            break;
        case DISASTER_STORM:
            if (auto* effect = static_cast<CDisasterStormRenderObject*>(disaster)->m_pEffect)
                effect->PrepareFrame();
            break;
        // Flashes have no preparation; their segments are built in Render.
        default:
            break;
        }
    }
    if (m_pRainDrops)
        m_pRainDrops->Update();
    if (m_pRainLines)
        m_pRainLines->Update();
}

void CDisasterRenderer::Render()
{
    // Cleared before the pass test, so a pass that draws nothing leaves an empty order and not the
    // last one.
    m_LastDrawOrder.clear();
    const uint32 pass = m_Engine ? m_Engine->GetPassFlags() : 0;
    // The rain lines have their own bit, apart from bit 0 tested below: pass 0x200 draws them
    // alone, 0x201 draws them and then the rest.
    if ((pass & kRainLinePass) && m_pRainLines) {
        m_pRainLines->Draw();
        m_LastDrawOrder += 'L';
    }
    if (!(pass & 1u))
        return;
    if (m_pRainDrops) {
        m_pRainDrops->Draw();
        m_LastDrawOrder += 'D';
    }
    CCamera* camera = DisasterCommon::Camera(m_Engine);
    const CDisasterManager* manager = DisasterCommon::Manager(m_Engine);
    // Without a manager the height is 0, so a camera at or above y = 0 counts as not below the
    // clouds.
    const float cloudHeight = manager ? manager->GetEnvironment().m_CloudHeight : 0.0f;
    // Decides whether the clouds go before or after the objects. With clouds at 40, a camera at 10
    // gets them first, behind the objects ('C'), and one at 60 gets them last, over the objects
    // ('c'). Without a camera neither draw happens.
    const bool below = camera && cloudHeight > camera->GetPosition()[1];
    if (below && m_pCloudLayer && m_pCloudLayer->HasResources()) {
        m_pCloudLayer->DrawCloudLayer();
        m_LastDrawOrder += 'C';
    }
    for (CRenderObject* object : m_Objects) {
        auto* disaster = dynamic_cast<CDisasterRenderObject*>(object);
        if (!disaster)
            continue;
        switch (disaster->m_Type) {
        case DISASTER_TORNADO:
            if (auto* effect = static_cast<CDisasterTornadoRenderObject*>(disaster)->m_pEffect)
                effect->Render();
            break;
        case DISASTER_FLASH_TYPE:
            // Only collects segments; DrawSegments below sends those of all flashes together, so
            // it must come after this loop.
            if (m_pFlashes)
                m_pFlashes->BuildSegments(static_cast<CDisasterFlashRenderObject*>(disaster));
            break;
        case DISASTER_SANDSTORM:
            if (auto* effect = static_cast<CDisasterSandstormRenderObject*>(disaster)->m_pEffect)
                effect->Render();
            break;
        default:
            // Continues the loop, not just the switch, so storms and unknown types add no digit.
            continue;
        }
        // A tornado adds '1', a flash '2' and a sandstorm '3', even when its effect is null: the
        // digit marks a visited object.
        m_LastDrawOrder += static_cast<char>('0' + disaster->m_Type);
    }
    if (m_pFlashes) {
        m_pFlashes->DrawSegments();
        m_LastDrawOrder += 'F';
    }
    if (m_pCloudLayer) {
        m_pCloudLayer->DrawStormHaze();
        m_LastDrawOrder += 'H';
    }
    // A camera exactly at the cloud height sees them last.
    if (camera && !below && m_pCloudLayer && m_pCloudLayer->HasResources()) {
        m_pCloudLayer->DrawCloudLayer();
        m_LastDrawOrder += 'c';
    }
}

void CDisasterRenderer::OnLostDevice()
{
    if (m_pRainRipples)
        m_pRainRipples->DeviceLost();
}

void CDisasterRenderer::ApplySettings(int32* flags)
{
    (void)flags;
    EnsurePart(m_pCloudLayer, m_Engine);
    // Calls Init on the existing ripples, which EnsurePart would skip.
    if (m_pRainRipples)
        m_pRainRipples->Init(m_Engine);
}

void CDisasterRenderer::UpdateTornadoes()
{
    for (CRenderObject* object : m_Objects) {
        auto* disaster = dynamic_cast<CDisasterRenderObject*>(object);
        if (!disaster)
            continue;
        if (disaster->m_Type == DISASTER_TORNADO)
            if (auto* effect = static_cast<CDisasterTornadoRenderObject*>(disaster)->m_pEffect)
                effect->Update();
    }
}

void CDisasterRenderer::PushAmbientModifiers(CAmbientMap& ambientMap)
{
    for (CRenderObject* object : m_Objects) {
        auto* disaster = dynamic_cast<CDisasterRenderObject*>(object);
        if (!disaster)
            continue;
        switch (disaster->m_Type) {
        case DISASTER_TORNADO:
            if (auto* effect = static_cast<CDisasterTornadoRenderObject*>(disaster)->m_pEffect)
                effect->AddLightingModifiers(ambientMap);
            break;
        case DISASTER_SANDSTORM:
            if (auto* effect = static_cast<CDisasterSandstormRenderObject*>(disaster)->m_pEffect)
                effect->AddLightingModifiers(ambientMap);
            break;
        // Storms act here and in PrepareObjects, although Render has no case for them.
        case DISASTER_STORM:
            if (auto* effect = static_cast<CDisasterStormRenderObject*>(disaster)->m_pEffect)
                effect->AddLightingModifiers(ambientMap);
            break;
        case DISASTER_FLASH_TYPE:
            // The object holds only a borrowed record, so the flash part works out the light from
            // it.
            if (m_pFlashes)
                m_pFlashes->AddFlashLight(static_cast<CDisasterFlashRenderObject*>(disaster), ambientMap);
            break;
        default:
            break;
        }
    }
}

CTexture* CDisasterRenderer::GetRippleMap() const
{
    return m_pRainRipples ? m_pRainRipples->GetMap() : nullptr;
}
