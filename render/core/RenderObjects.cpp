#include "render/core/RenderObjects.h"

#include "render/config/RootConfig.h"

namespace RENDERENGINE
{

void CBaseObject::Reset()
{
    if (m_pState)
        *m_pState = SStateRecord();
}

int32 CObject::Prepare()
{
    return m_pState && !(m_pState->m_RenderFlags & kRenderFlagHidden) ? 1 : 0;
}

void CObject::FinishFrame()
{
    if (!m_Ready || !m_pState)
        return;
    if (m_pConfig)
        m_pConfig->Render(*m_pState);
    m_pState->m_Conditions = m_SavedConditions;
}

} // namespace RENDERENGINE
