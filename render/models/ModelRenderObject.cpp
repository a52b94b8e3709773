#include "render/models/ModelRenderObject.h"

#include "render/models/ModelObjectContainer.h"

int32 CModelRenderObject::Create()
{
    // TODO: the issue "Models on screen" frees the object's instances and
    // animations here first.
    m_State |= kStateInitialised;
    return 1;
}

int32 CModelRenderObject::Reset()
{
    m_pContainer = nullptr;
    m_pConfig = nullptr;
    m_State = 0;
    m_CurrentLevel = -1;
    m_WantedLevel = 0;
    m_WindowStart = kOpenTime;
    m_WindowEnd = kOpenTime;
    engine = nullptr;
    lastFrameTime = 0;
    m_Word3 = 0;
    m_Word4 = 0;
    return 1;
}

int32 CModelRenderObject::RebindModel(CModelObject* oldModel)
{
    (void)oldModel;
    if (m_pContainer && m_CurrentLevel >= 0) {
        m_CurrentLevel = m_pContainer->GetUsableLevel(m_CurrentLevel);
        m_WantedLevel = m_CurrentLevel;
    }
    // TODO: the issue "Models on screen" moves the animations over to the
    // new model and rebuilds the mesh matrices and deform slots.
    return 1;
}
