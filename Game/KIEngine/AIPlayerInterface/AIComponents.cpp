/*
 * Reads and writes a script variable through the script module that holds it, and reports false
 * when there is no module to ask.
 */
#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIModule.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/Handle.h"
#include "data/ProfileDataContainer.h"

bool CAIScriptReference::Read(int32& value) const
{
    return m_Module && m_Module->ReadVariable(m_Reference, value);
}

bool CAIScriptReference::Write(int32 value) const
{
    return m_Module && m_Module->WriteVariable(m_Reference, value);
}
