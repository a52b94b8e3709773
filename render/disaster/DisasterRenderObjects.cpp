/*
 * Wraps each disaster effect in a handle that makes it in Create and keeps it until the handle is
 * destroyed. The tornado, sandstorm and storm handles own their effect: Release clears only the
 * base fields, so a repeated Create finds the effect and makes no second one. The flash handle
 * owns nothing; it borrows a record from the disaster renderer's flash part and gives it back on
 * Release or destruction.
 */
#include "render/disaster/DisasterRenderObjects.h"

#include "render/core/RenderEngine.h"
#include "render/disaster/CloudLayer.h"
#include "render/disaster/RainLines.h"
#include "render/disaster/Flashes.h"
#include "render/disaster/DisasterRenderer.h"
#include "render/disaster/Sandstorm.h"
#include "render/disaster/Storm.h"
#include "render/disaster/Tornado.h"

#include <cstring>

const char* DisasterTypeName(int32 type)
{
    static const char* const kNames[DISASTER_TYPE_COUNT] = {"Unknown", "Tornado", "Flash", "Sandstorm", "Storm"};
    return type >= 0 && type < DISASTER_TYPE_COUNT ? kNames[type] : nullptr;
}

CDisasterRenderObject::~CDisasterRenderObject() = default;

void CDisasterRenderObject::SetPosition(const float position[3])
{
    std::memcpy(m_Position, position, sizeof(m_Position));
}

int32 CDisasterRenderObject::Release()
{
    std::memset(m_Position, 0, sizeof(m_Position));
    m_Type = DISASTER_UNKNOWN;
    return 1;
}

CDisasterTornadoRenderObject::~CDisasterTornadoRenderObject()
{
    delete m_pEffect;
}

int32 CDisasterTornadoRenderObject::Create()
{
    if (!m_pEffect) {
        m_pEffect = new CTornadoEffect;
        m_pEffect->Create(engine);
    }
    return 1;
}

void CDisasterTornadoRenderObject::SetPosition(const float position[3])
{
    CDisasterRenderObject::SetPosition(position);
    if (m_pEffect)
        m_pEffect->SetPosition(position);
}

namespace
{
CDisasterFlashes* FlashesOf(CRenderEngine* engine)
{
    // Looked up anew on each call; a missing engine, a renderer of another class or a missing
    // flash part all end as null, which the callers test.
    auto* renderer = engine ? dynamic_cast<CDisasterRenderer*>(engine->GetRenderer(RENDERER_DISASTER)) : nullptr;
    return renderer ? renderer->GetFlashes() : nullptr;
}
} // namespace

int32 CDisasterFlashRenderObject::Create()
{
    CDisasterFlashes* flashes = FlashesOf(engine);
    m_pFlash = flashes ? flashes->CreateFlash() : nullptr;
    return 1;
}

void CDisasterFlashRenderObject::ReturnFlash()
{
    if (m_pFlash)
        if (CDisasterFlashes* flashes = FlashesOf(engine))
            flashes->ReleaseFlash(m_pFlash);
    // Cleared even when the flash part cannot be reached, so Release followed by the destructor
    // hands the record back only once.
    m_pFlash = nullptr;
}

int32 CDisasterFlashRenderObject::Release()
{
    // The base Release is not called, so m_Type stays DISASTER_FLASH_TYPE.
    std::memset(m_Position, 0, sizeof(m_Position));
    ReturnFlash();
    return 1;
}

CDisasterSandstormRenderObject::~CDisasterSandstormRenderObject()
{
    delete m_pEffect;
}

int32 CDisasterSandstormRenderObject::Create()
{
    if (!m_pEffect) {
        m_pEffect = new CSandstormEffect;
        m_pEffect->Create(engine);
    }
    return 1;
}

CDisasterStormRenderObject::~CDisasterStormRenderObject()
{
    delete m_pEffect;
}

int32 CDisasterStormRenderObject::Create()
{
    // The constructor takes the engine, so no separate Create call follows as for the other two
    // effects.
    if (!m_pEffect)
        m_pEffect = new CStormEffect(engine, 0.0f, 0.0f, 0.0f, 20.0f, 1.0f);
    return 1;
}
