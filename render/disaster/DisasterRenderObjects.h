#pragma once
// The disaster render objects: a typed handle with a position; the effect
// lives in a per-type state the object makes and owns (the flash borrows a
// record of the renderer's flash part).

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"

class CTornadoEffect;
class CSandstormEffect;
class CStormEffect;
struct DISASTER_FLASH;

enum EDisasterType : int32
{
    DISASTER_UNKNOWN = 0,
    DISASTER_TORNADO = 1,
    DISASTER_FLASH_TYPE = 2,
    DISASTER_SANDSTORM = 3,
    DISASTER_STORM = 4,
    DISASTER_TYPE_COUNT = 5
};

// The configuration text of a type; null outside 0 to 4.
const char* DisasterTypeName(int32 type);

class CDisasterRenderObject : public CRenderObject
{
public:
    ~CDisasterRenderObject() override;

    // Every member of the family reports the object's size, not its effect.
    int32 GetMemoryUsage() override { return static_cast<int32>(sizeof(*this)); }
    virtual int32 Create() { return 1; }
    // On a job worker: writes only this object's position and effect.
    virtual void SetPosition(const float position[3]);
    int32 Release() override;

    int32 m_Type = DISASTER_UNKNOWN;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
};

class CDisasterTornadoRenderObject : public CDisasterRenderObject
{
public:
    CDisasterTornadoRenderObject() { m_Type = DISASTER_TORNADO; }
    ~CDisasterTornadoRenderObject() override;
    int32 Create() override;
    void SetPosition(const float position[3]) override;

    CTornadoEffect* m_pEffect = nullptr;
};

class CDisasterFlashRenderObject : public CDisasterRenderObject
{
public:
    CDisasterFlashRenderObject() { m_Type = DISASTER_FLASH_TYPE; }
    ~CDisasterFlashRenderObject() override { ReturnFlash(); }
    int32 Create() override;
    int32 Release() override;

    DISASTER_FLASH* m_pFlash = nullptr;

private:
    void ReturnFlash();
};

class CDisasterSandstormRenderObject : public CDisasterRenderObject
{
public:
    CDisasterSandstormRenderObject() { m_Type = DISASTER_SANDSTORM; }
    ~CDisasterSandstormRenderObject() override;
    int32 Create() override;

    CSandstormEffect* m_pEffect = nullptr;
};

class CDisasterStormRenderObject : public CDisasterRenderObject
{
public:
    CDisasterStormRenderObject() { m_Type = DISASTER_STORM; }
    ~CDisasterStormRenderObject() override;
    int32 Create() override;

    CStormEffect* m_pEffect = nullptr;
};
