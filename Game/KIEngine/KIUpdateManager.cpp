/*
 * Registers the AI scripts found below the control engine's folder and passes each reported change
 * on to that engine's queue; without a control engine both steps do nothing.
 */
#include "Game/KIEngine/KIUpdateManager.h"

#include "Game/KIEngine/KIControlEngine.h"
#include "engine/files/FileQueries.h"
#include "engine/services/FileChangeManager.h"

#include <set>

CKIUpdateManager::~CKIUpdateManager()
{
    RemoveAll();
}

void CKIUpdateManager::WatchScripts()
{
    if (!m_ControlEngine)
        return;
    // The set holds a path once, so one call registers no script twice.
    std::set<CZQString> files;
    FindFilesRecursive((m_ControlEngine->GetFolder() + "/*.csl").GetString(), files, true,
                       static_cast<CFileDatabase*>(nullptr), 0);
    // The sync step delivers this value, while no job runs.
    for (const CZQString& file : files)
        AddFile(file.GetString(), true, CFileChangeManager::kSyncStepUserValue);
}

void CKIUpdateManager::OnFileChanged(const CZQString& fileName, int32)
{
    if (m_ControlEngine)
        m_ControlEngine->QueueScriptChange(fileName);
}
