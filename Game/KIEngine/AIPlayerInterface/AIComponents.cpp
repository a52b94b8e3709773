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

bool CAIIslandPopulationManager::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
    return true;
}

void CAIIslandPopulationManager::PlanResidents(int32 guid)
{
    (void)guid;
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
}

void CAIIslandPopulationManager::RequestNomadHouses(int32 guid)
{
    (void)guid;
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
}

void CAIIslandPopulationManager::SetTax(int32 islandId)
{
    (void)islandId;
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
}

bool CAIHonourUsage::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
    return true;
}

void CAIHonourUsage::GrantLevelHonour()
{
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
}

void CAIHonourUsage::CheckBuyAchievement()
{
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
}

void CAIHonourUsage::CheckBuyItem()
{
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
}

void CAIHonourUsage::CheckUseItem()
{
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
}

