#include "render/disaster/DisasterManager.h"

#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/disaster/DisasterCommon.h"
#include "render/disaster/CloudLayer.h"
#include "render/disaster/RainLines.h"
#include "render/disaster/Flashes.h"
#include "render/disaster/RainDrops.h"
#include "render/disaster/RainRipples.h"
#include "render/disaster/DisasterRenderObjects.h"
#include "render/disaster/DisasterRenderer.h"

#include <algorithm>
#include <cstring>
#include <new>

CDisasterRenderer* CDisasterManager::Renderer() const
{
    return engine ? dynamic_cast<CDisasterRenderer*>(engine->GetRenderer(RENDERER_DISASTER)) : nullptr;
}

void CDisasterManager::Update()
{
    m_Environment.m_RainAmount = 0.0f;
    m_Environment.m_StormDarkness = 0.0f;
    if (CCamera* camera = DisasterCommon::Camera(engine)) {
        const float a = DisasterCommon::Clamp01((camera->m_FieldOfView - 0.36f) * 2.5641026f);
        m_Environment.m_CloudHeight = (1.0f - a) * 75.0f + a * 41.0f;
        m_Environment.m_CloudScale = m_Environment.m_CloudHeight * 0.024390243f;
    }
    if (CDisasterRenderer* renderer = Renderer())
        renderer->UpdateTornadoes();
}

void CDisasterManager::PreRender()
{
    if (CDisasterRenderer* renderer = Renderer())
        if (CDisasterRainRipples* ripples = renderer->GetRainRipples())
            ripples->Update();
}

CDisasterRenderObject* CDisasterManager::CreateRenderObject(int32 type)
{
    CDisasterRenderObject* object = nullptr;
    switch (type) {
    case DISASTER_TORNADO:
        object = new (std::nothrow) CDisasterTornadoRenderObject;
        break;
    case DISASTER_FLASH_TYPE:
        object = new (std::nothrow) CDisasterFlashRenderObject;
        break;
    case DISASTER_SANDSTORM:
        object = new (std::nothrow) CDisasterSandstormRenderObject;
        break;
    case DISASTER_STORM:
        object = new (std::nothrow) CDisasterStormRenderObject;
        break;
    default:
        return nullptr;
    }
    if (!object)
        return nullptr;
    object->engine = engine;
    object->Create();
    m_Objects.insert(object);
    return object;
}

void CDisasterManager::ReleaseRenderObject(CDisasterRenderObject* object)
{
    if (!object)
        return;
    m_Objects.erase(object);
    delete object;
}

void CDisasterManager::SetEnvironment(const float values[5])
{
    m_Environment.m_RainAmount = values[0];
    m_Environment.m_SecondAmount = values[1];
    m_Environment.m_CloudHeight = values[2];
    m_Environment.m_StormDarkness = values[3];
    m_Environment.m_CloudScale = values[4];
    // NaN becomes 0 as well.
    m_Environment.m_RainAmount = DisasterCommon::Clamp01(m_Environment.m_RainAmount);
    m_Environment.m_SecondAmount = DisasterCommon::Clamp01(m_Environment.m_SecondAmount);
    m_Environment.m_StormDarkness = DisasterCommon::Clamp01(m_Environment.m_StormDarkness);
}

void CDisasterManager::RaiseRainAmount(float value)
{
    m_Environment.m_RainAmount = std::max(m_Environment.m_RainAmount, DisasterCommon::Clamp01(value));
}

void CDisasterManager::RaiseStormDarkness(float value)
{
    m_Environment.m_StormDarkness = std::max(m_Environment.m_StormDarkness, DisasterCommon::Clamp01(value));
}

uint64 CDisasterManager::GetObjectMemory() const
{
    uint64 bytes = 0;
    for (CDisasterRenderObject* object : m_Objects)
        bytes += static_cast<uint64>(object->GetMemoryUsage());
    return bytes;
}
