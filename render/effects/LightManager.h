#pragma once
// The light manager, manager 3 of the render engine: its light pool, the
// point lights, the directional light, the global light parameters and the
// ambient map.
//
// TODO: least form (effects, render-object configurations, lights and
// streets): the pool, switching lights on and off with the change counter,
// the parameter words and the ambient map's switch. The point lights are
// kept in a list instead of the tree filed by bounds, and the lighting
// profiles, the light passes and the ambient map's areas come with that issue.

#include "platform/PlatformTypes.h"
#include "render/core/RenderCommands.h"
#include "render/device/Manager.h"

#include <deque>
#include <memory>
#include <vector>

class CLightManager;

class CLight
{
public:
    // Copies the description, normalises its direction and computes its range.
    void SetDescription(const SLightDescription& description);
    // The distance at which the light falls below the threshold 0.05.
    static float ComputeRange(const SLightDescription& description);

    CLightManager* m_pManager = nullptr;
    SLightDescription m_Description {};
    bool m_Lit = false;
};

// The light manager's ambient map.
class CAmbientMap
{
public:
    bool m_Enabled = true;
    bool m_Ready = false;
};

class CLightManager : public CManager
{
public:
    ~CLightManager() override;

    // A light of the pool with its manager set; unlit.
    CLight* TakeLight();
    void ReturnLight(CLight* light);
    // 1 when the light changed, 0 otherwise.
    int32 SwitchOn(CLight* light);
    int32 SwitchOff(CLight* light);

    CLight* GetDirectionalLight() const { return m_pDirectionalLight; }
    const std::vector<CLight*>& GetPointLights() const { return m_PointLights; }
    uint32 GetPointLightChanges() const { return m_PointLightChanges; }
    // Null while the manager has no ambient map.
    CAmbientMap* GetAmbientMap() const { return m_pAmbientMap.get(); }
    void SetAmbientMap(std::unique_ptr<CAmbientMap> ambientMap);

    // The six global parameter words of command 30.
    uint32 m_Parameters[6] = {};

private:
    std::deque<CLight> m_Store;
    std::vector<CLight*> m_Free;
    std::vector<CLight*> m_PointLights;
    CLight* m_pDirectionalLight = nullptr;
    uint32 m_PointLightChanges = 0;
    std::unique_ptr<CAmbientMap> m_pAmbientMap;
};
