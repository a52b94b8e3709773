#include "gui/managers/MenuManager.h"

bool CMenuManager::Init(const CZQString& definitionFolder)
{
    m_DefinitionFolder = definitionFolder;
    return true;
}

bool CMenuManager::CompileDefinitions()
{
    // TODO: compile the definitions of m_DefinitionFolder into the cache;
    // until then nothing is compiled and the call says so.
    return false;
}
