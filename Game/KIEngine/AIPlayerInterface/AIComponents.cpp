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

bool CAICoastBuilding::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return true;
}

int32 CAICoastBuilding::FindCoastBuildingPosition(int32 islandId, int32 guid)
{
    (void)islandId;
    (void)guid;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return -1;
}

void CAICoastBuilding::ConnectToCoastWarehouse(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
}

void CAICoastBuilding::RegisterCoastWarehouse(int32 hid)
{
    (void)hid;
    // TODO: the registry of coast warehouses comes with the issue "Computer
    // player islands, coast and harbour, ship orders and…".
}

int32 CAICoastBuilding::BuildCoastWaterWarehouse(int32 islandId, int32 guid)
{
    (void)islandId;
    (void)guid;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return 0;
}

int32 CAICoastBuilding::RateCoastPosition(int32 islandId, int32 guid, int32 coastPositionIndex)
{
    (void)islandId;
    (void)guid;
    (void)coastPositionIndex;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return 0;
}

int32 CAICoastBuilding::BuildCoastBuilding(int32 islandId, int32 guid, int32 coastPositionIndex)
{
    (void)islandId;
    (void)guid;
    (void)coastPositionIndex;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return 0;
}

void CAICoastBuilding::FindCoastSpot(int32 islandId, int32 index, const CAIScriptReference& x, const CAIScriptReference& y)
{
    (void)islandId;
    (void)index;
    (void)x;
    (void)y;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
}

int32 CAICoastBuilding::CountIslandCoastPositions(int32 islandId)
{
    (void)islandId;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return 0;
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

bool CAIHarbourBuilder::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return true;
}

void CAIHarbourBuilder::RequestHarbourBuildings(int32 guid, int32 wantedCount)
{
    (void)guid;
    (void)wantedCount;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
}

void CAIHarbourBuilder::CheckBuildHarbourBuildings(int32 guid, int32 nearArmsValue, int32 baseGuid)
{
    (void)guid;
    (void)nearArmsValue;
    (void)baseGuid;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
}

bool CAIHarbourBuilder::CheckBuildHarbour(int32 islandId, int32 guid)
{
    (void)islandId;
    (void)guid;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return false;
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

