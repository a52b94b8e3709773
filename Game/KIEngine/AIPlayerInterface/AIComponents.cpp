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

bool CAIWallBuilder::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player military and walls".
    return true;
}

bool CAIWallBuilder::GetBuildWall()
{
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIWallBuilder::BuildGates(int32 wallGuid, int32 gateGuid)
{
    (void)wallGuid;
    (void)gateGuid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIWallBuilder::CheckMilitaryTower(int32 islandId, int32 towerGuid, int32 wallGuid)
{
    (void)islandId;
    (void)towerGuid;
    (void)wallGuid;
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIWallBuilder::BuildWall(int32 islandId, int32 zoneIndex, int32 wallGuid)
{
    (void)islandId;
    (void)zoneIndex;
    (void)wallGuid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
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

bool CAIMilitary::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player military and walls".
    return true;
}

int32 CAIMilitary::ChooseBuildSite(int32 islandId, int32 guid)
{
    (void)islandId;
    (void)guid;
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

bool CAIMilitary::MoveUnitToBase(int32 unitHid, int32 islandId, int32 radius)
{
    (void)unitHid;
    (void)islandId;
    (void)radius;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::MoveUnitNear(int32 unitHid, int32 x, int32 y)
{
    (void)unitHid;
    (void)x;
    (void)y;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::MoveToAttackPosition(int32 unitHid, int32 targetHid)
{
    (void)unitHid;
    (void)targetHid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::RemoveTactic(int32 unitId)
{
    (void)unitId;
    // TODO: comes with the issue "Computer player military and walls".
}

int32 CAIMilitary::RateTarget(int32 attackerHid, int32 targetHid, int32 maintargetHid, int32 maintargetWeight)
{
    (void)attackerHid;
    (void)targetHid;
    (void)maintargetHid;
    (void)maintargetWeight;
    // TODO: comes with the issue "Computer player military and walls".
    return 0;
}

bool CAIMilitary::IsUnattacked(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::BuildMilitaryUnit(int32 unitGuid)
{
    (void)unitGuid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::SetTacticTarget(int32 unitId, int32 targetHid)
{
    (void)unitId;
    (void)targetHid;
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIMilitary::NeedsRegeneration(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::NeedsRetreat(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

int32 CAIMilitary::GetUnitID(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

int32 CAIMilitary::GetTactic(int32 unitId)
{
    (void)unitId;
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

bool CAIMilitary::IsTargetInRange(int32 unitHid, int32 targetHid)
{
    (void)unitHid;
    (void)targetHid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::SetTacticArguments(int32 unitId, int32 argument, int32 secondArgument)
{
    (void)unitId;
    (void)argument;
    (void)secondArgument;
    // TODO: comes with the issue "Computer player military and walls".
}

int32 CAIMilitary::FindContestedIsland()
{
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

void CAIMilitary::AddTargetPriority(int32 unitId, int32 targetHid, int32 delta)
{
    (void)unitId;
    (void)targetHid;
    (void)delta;
    // TODO: comes with the issue "Computer player military and walls".
}

void CAIMilitary::SetUnitAutomatism(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIMilitary::HasBaseOnIsland(int32 islandId)
{
    (void)islandId;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::FindNearestRangeUnit(int32 unitHid, const CAIScriptReference& x, const CAIScriptReference& y)
{
    (void)unitHid;
    (void)x;
    (void)y;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::QueueMilitaryUnitOrder(int32 guidA, int32 guidB, int32 guidC, int32 guidD)
{
    (void)guidA;
    (void)guidB;
    (void)guidC;
    (void)guidD;
    // TODO: comes with the issue "Computer player military and walls".
}

int32 CAIMilitary::GetTacticArgument2(int32 unitId)
{
    (void)unitId;
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

int32 CAIMilitary::GetHIDOfUnitID(int32 unitId)
{
    (void)unitId;
    // TODO: comes with the issue "Computer player military and walls".
    return 0;
}

bool CAIMilitary::IsOnIslandWithoutBase(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::MoveUnitToOpenWater(int32 unitHid, int32 x, int32 y)
{
    (void)unitHid;
    (void)x;
    (void)y;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::AttackIfInRange(int32 unitHid, int32 targetHid)
{
    (void)unitHid;
    (void)targetHid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::BuildMilitaryTowerProtection(int32 towerGuid)
{
    (void)towerGuid;
    // TODO: comes with the issue "Computer player military and walls".
}

void CAIMilitary::ChooseStrategicTargetIsland()
{
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIMilitary::HasActiveCooldown(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::CollectUnitsWithoutTactic(int32 arrayReference)
{
    (void)arrayReference;
    // TODO: comes with the issue "Computer player military and walls".
}

void CAIMilitary::DisbandUnitOverLimit()
{
    // TODO: comes with the issue "Computer player military and walls".
}

int32 CAIMilitary::CountUnits(int32 playerId)
{
    (void)playerId;
    // TODO: comes with the issue "Computer player military and walls".
    return 0;
}

int32 CAIMilitary::GetTacticTarget(int32 unitId)
{
    (void)unitId;
    // TODO: comes with the issue "Computer player military and walls".
    return 0;
}

bool CAIMilitary::IsWaterUnit(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::GetBuildSupplyDepot()
{
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::DemolishIdleForts()
{
    // TODO: comes with the issue "Computer player military and walls".
}

void CAIMilitary::DecayTargetPriorities(int32 unitId, int32 step)
{
    (void)unitId;
    (void)step;
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIMilitary::IsNearOwnBase(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::CollectTargets(int32 unitHid, int32 arrayReference, int32 unitId)
{
    (void)unitHid;
    (void)arrayReference;
    (void)unitId;
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIMilitary::IsRangeCombatUnit(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::IsShipOrOwnArmy(int32 hid)
{
    (void)hid;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

int32 CAIMilitary::GetTacticArgument(int32 unitId)
{
    (void)unitId;
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

bool CAIMilitary::MoveUnitToIsland(int32 unitHid)
{
    (void)unitHid;
    // TODO: comes with the issue "Computer player military and walls".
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

