#pragma once
// The disaster manager (manager 29): makes and releases the disaster render
// objects and keeps the environment block that storms and tornadoes raise
// each frame and that the rain, the clouds, the water and the lighting read.

#include "platform/PlatformTypes.h"
#include "render/device/Manager.h"

#include <set>

class CDisasterRenderObject;
class CDisasterRenderer;

// The scene-wide weather values, five floats in this order (render command
// 222 carries them, the remote channel's query 222 answers them).
struct DisasterEnvironment
{
    float m_RainAmount = 0.0f;
    // Carried and reported only.
    float m_SecondAmount = 0.0f;
    float m_CloudHeight = 40.0f;
    float m_StormDarkness = 0.0f;
    float m_CloudScale = 1.0f;
};
static_assert(sizeof(DisasterEnvironment) == 20, "the environment block is five floats");

class CDisasterManager : public CManager
{
public:
    ~CDisasterManager() override { m_Objects.clear(); }

    int32 Init() override { return 1; }
    // Rain and darkness start at 0, the cloud height follows the camera's
    // field of view, then the submitted tornadoes move.
    void Update() override;
    // The ripple map is painted before the scene.
    void PreRender() override;

    // Types 1 to 4; null (and nothing made) for any other.
    CDisasterRenderObject* CreateRenderObject(int32 type);
    // Deletes the object also when it is not in the set.
    void ReleaseRenderObject(CDisasterRenderObject* object);
    // Render command 222: rain, second amount and darkness clamped to 0..1.
    void SetEnvironment(const float values[5]);

    DisasterEnvironment& GetEnvironment() { return m_Environment; }
    const DisasterEnvironment& GetEnvironment() const { return m_Environment; }
    // The storm darkness; the water takes 1 - value as its specular factor.
    float GetDarkening() const { return m_Environment.m_StormDarkness; }
    // Raise a value to the frame's strongest influence.
    void RaiseRainAmount(float value);
    void RaiseStormDarkness(float value);

    const std::set<CDisasterRenderObject*>& GetObjects() const { return m_Objects; }
    // The statistics line's figures: live objects and their bytes.
    uint32 GetObjectCount() const { return static_cast<uint32>(m_Objects.size()); }
    uint64 GetObjectMemory() const;

    DisasterEnvironment m_Environment;

private:
    CDisasterRenderer* Renderer() const;

    // Ordered by address.
    std::set<CDisasterRenderObject*> m_Objects;
};
