#pragma once
// One placed model: what the model manager keeps of it.
//
// TODO: the issue "Models on screen" brings the rest of the model render
// object: its instances, poses, animation records, mesh matrices, deform
// slots, the level choice of every frame and the drawing; here are only the
// fields and calls the model manager uses.

#include "platform/PlatformTypes.h"
#include "render/device/RenderObject.h"

class CConfig;
class CModelObject;
class CModelObjectContainer;

class CModelRenderObject : public CCriterionRenderObject<MATERIAL_CRITERION>
{
public:
    static constexpr uint32 kStateInitialised = 0x1;
    // An animation window end or start that is open.
    static constexpr int32 kOpenTime = 0x7FFFFFFE;

    void GetCriterion(MATERIAL_CRITERION& key) override { key = MATERIAL_CRITERION {}; }
    bool IsBatchable() override { return true; }
    // The manager's initialisation once the node is ready.
    int32 Create() override;
    int32 Reset() override;
    int32 Release() override { return Reset(); }

    // The level model the object draws was unloaded or replaced (old is the
    // model it drew): the object takes the usable level.
    int32 RebindModel(CModelObject* oldModel);
    // TODO: the animation records come with the issue "Models on screen".
    void FreeAnimationRecords() {}

    CModelObjectContainer* m_pContainer = nullptr;
    CConfig* m_pConfig = nullptr;
    uint32 m_State = 0;
    // -1 while no level is drawn.
    int32 m_CurrentLevel = -1;
    int32 m_WantedLevel = 0;
    int32 m_WindowStart = kOpenTime;
    int32 m_WindowEnd = kOpenTime;
};
