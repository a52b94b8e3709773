/*
 * Keeps the model objects of one name at several detail levels and tells which of them can be
 * used. The models belong to the manager: LoadLevel asks for them, and Release hands them back
 * before Reset forgets the pointers.
 */
#include "render/models/ModelObjectContainer.h"

#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/models/ModelManager.h"
#include "render/models/ModelObject.h"

namespace
{
CModelManager* ModelManagerOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CModelManager*>(engine->GetManager(MANAGER_MODEL)) : nullptr;
}
} // namespace

void CModelObjectContainer::Init(CRenderEngine* engine, const char* name)
{
    m_pEngine = engine;
    m_FileName = name ? name : "";
    LoadLevel(0);
    // With this word set, levels 1 and 2 wait for a later LoadLevel call.
    if (!engine || engine->m_StartupParameters[CModelManager::kMemoryManagementWord] != 0)
        return;
    const int32 detail = engine->m_pSettings ? engine->m_pSettings->GetRecord().m_Word22 : 0;
    if (detail > 0)
        LoadLevel(1);
    if (detail > 1)
        LoadLevel(2);
}

void CModelObjectContainer::Release()
{
    CModelManager* manager = ModelManagerOf(m_pEngine);
    for (CModelObject*& model : m_Levels) {
        if (model && manager)
            manager->ReleaseModel(model);
        model = nullptr;
    }
    Reset();
}

void CModelObjectContainer::Reset()
{
    m_FileName.Empty();
    m_pEngine = nullptr;
    for (int32 level = 0; level < kLevelCount; ++level) {
        m_Levels[level] = nullptr;
        m_Available[level] = 1;
    }
}

int32 CModelObjectContainer::LoadLevel(int32 level)
{
    if (level < 0 || level >= kLevelCount || !m_Available[level])
        return 0;
    if (m_Levels[level])
        return 1;
    CModelManager* manager = ModelManagerOf(m_pEngine);
    if (!manager)
        return 0;
    int32 exists = 1;
    m_Levels[level] = manager->LoadModel(m_FileName, level, exists);
    // Only a null model with exists at 0 rules the level out until Reset. A null model with exists
    // still 1 returns 1, and the next call asks again.
    if (!m_Levels[level] && exists == 0) {
        m_Available[level] = 0;
        return 0;
    }
    return 1;
}

bool CModelObjectContainer::IsLevelFinished(int32 level) const
{
    const CModelObject* model = GetLevelModel(level);
    return model && model->IsFinished();
}

int32 CModelObjectContainer::GetUsableLevel(int32 wanted) const
{
    if (IsLevelFinished(wanted))
        return wanted;
    for (int32 level = wanted + 1; level < kLevelCount; ++level)
        if (IsLevelFinished(level))
            return level;
    for (int32 level = wanted - 1; level >= 1; --level)
        if (IsLevelFinished(level))
            return level;
    // Level 0 is returned untested, so the caller has to check that it is finished.
    return 0;
}
