#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIModule.h"
#include "data/ProfileDataContainer.h"

bool CAIScriptReference::Read(int32& value) const
{
    return m_Module && m_Module->ReadVariable(m_Reference, value);
}

bool CAIScriptReference::Write(int32 value) const
{
    return m_Module && m_Module->WriteVariable(m_Reference, value);
}

bool CAIRessourcenManager::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player economy".
    return true;
}

void CAIRessourcenManager::RequestCoverageBuilding(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::DropCoveredEntries()
{
    // TODO: comes with the issue "Computer player economy".
}

bool CAIRessourcenManager::UpdateIslandBalance(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player economy".
    return false;
}

void CAIRessourcenManager::RequestMainIslandBuilding(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::RequestProductionChain(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::CheckNeutralBuildingConnectivity(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::RequestFirstBuilding(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player economy".
}

int32 CAIRessourcenManager::GetCurrentGUIDCount()
{
    // TODO: comes with the issue "Computer player economy".
    return -1;
}

void CAIRessourcenManager::RemoveChainAtBuildIndex()
{
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::AddSpecialProduct(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::CollectOwnObjects()
{
    // TODO: comes with the issue "Computer player economy".
}

int32 CAIRessourcenManager::GetFarmFertility()
{
    // TODO: comes with the issue "Computer player economy".
    return 0;
}

void CAIRessourcenManager::UpdateTradeSlots(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player economy".
}

bool CAIRessourcenManager::IsProductionWanted(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player economy".
    return false;
}

int32 CAIRessourcenManager::PlaceMilitaryPattern()
{
    // TODO: comes with the issue "Computer player economy".
    return -1;
}

void CAIRessourcenManager::PlanDecorations()
{
    // TODO: comes with the issue "Computer player economy".
}

int32 CAIRessourcenManager::TakeNextBuilding()
{
    // TODO: comes with the issue "Computer player economy".
    return -1;
}

void CAIRessourcenManager::LimitSurplusProduction()
{
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::PlanPublicBuildings()
{
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::RequestBuildings(int32 a1, int32 a2, int32 a3, int32 a4, int32 a5)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    (void)a5;
    // TODO: comes with the issue "Computer player economy".
}

int32 CAIRessourcenManager::GetCurrentProduct()
{
    // TODO: comes with the issue "Computer player economy".
    return -1;
}

int32 CAIRessourcenManager::FindFactoryToOptimize()
{
    // TODO: comes with the issue "Computer player economy".
    return 0;
}

void CAIRessourcenManager::PlanDemandProduction()
{
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::PlanChainOptimizations()
{
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::SortPendingList()
{
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::ClearFulfilledTradeSlots(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player economy".
}

int32 CAIRessourcenManager::GetCurrentGUID(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player economy".
    return 0;
}

void CAIRessourcenManager::PlanCityProduction()
{
    // TODO: comes with the issue "Computer player economy".
}

int32 CAIRessourcenManager::RequestCapacityBuilding(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player economy".
    return -1;
}

bool CAIRessourcenManager::CurrentCoversBalance()
{
    // TODO: comes with the issue "Computer player economy".
    return false;
}

void CAIRessourcenManager::RequestHarbourBuilding(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::AddBaseProductionValue(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::PauseProduction(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player economy".
}

void CAIRessourcenManager::PlanSpecialBuildings()
{
    // TODO: comes with the issue "Computer player economy".
}

int32 CAIRessourcenManager::GetMissingTransportShips()
{
    // TODO: comes with the issue "Computer player economy".
    return 0;
}

int32 CAIRessourcenManager::GetCurrentIsland()
{
    // TODO: comes with the issue "Computer player economy".
    return -1;
}

int32 CAIRessourcenManager::GetSortedCount()
{
    // TODO: comes with the issue "Computer player economy".
    return 0;
}

bool CAIRessourcenManager::IsFarmOnResourceField(int32 guid)
{
    (void)guid;
    // TODO: comes with the issue "Computer player economy".
    return false;
}

bool CAICityPlaner::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player city".
    return true;
}

void CAICityPlaner::ComputeCityCenter(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player city".
}

bool CAICityPlaner::IsObjectInCityZone(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player city".
    return false;
}

int32 CAICityPlaner::PlanCity(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player city".
    return -1;
}

int32 CAICityPlaner::GetOrientMainIsland()
{
    // TODO: comes with the issue "Computer player city".
    return -1;
}

int32 CAICityPlaner::GetFirstFreeZoneIndex(int32 islandId)
{
    (void)islandId;
    // TODO: comes with the issue "Computer player city".
    return 0;
}

bool CAICityBuilder::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player city".
    return true;
}

void CAICityBuilder::ReserveCityArea(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player city".
}

void CAICityBuilder::BuildOrnament()
{
    // TODO: comes with the issue "Computer player city".
}

void CAICityBuilder::BuildPatternStreets()
{
    // TODO: comes with the issue "Computer player city".
}

int32 CAICityBuilder::BuildPublicBuilding(int32 a1, int32 a2, int32 a3, int32 a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player city".
    return -1;
}

void CAICityBuilder::BuildNextPatternStreets()
{
    // TODO: comes with the issue "Computer player city".
}

int32 CAICityBuilder::BuildVillageCenterPattern(int32 a1, int32 a2, const CAIScriptReference& a3, const CAIScriptReference& a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player city".
    return -1;
}

int32 CAICityBuilder::BuildPatternChain(int32 a1, int32 a2, int32 a3, int32 a4, int32 a5)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    (void)a5;
    // TODO: comes with the issue "Computer player city".
    return -1;
}

bool CAICityBuilder::CanBuildOnIsland(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player city".
    return false;
}

void CAICityBuilder::CollectOrnamentGUIDs()
{
    // TODO: comes with the issue "Computer player city".
}

void CAICityBuilder::BuildSpecialBuilding(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player city".
}

int32 CAICityBuilder::BuildResidentBuilding(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player city".
    return -1;
}

int32 CAICityBuilder::CountCityPatterns(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player city".
    return 0;
}

int32 CAICityBuilder::FindCityBuildingPosition(int32 a1, int32 a2, int32 a3, const CAIScriptReference& a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player city".
    return 0;
}

bool CAIFarmBuilder::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player farms".
    return true;
}

bool CAIFarmBuilder::LockFillFarmFields()
{
    if (m_IsLockedFillFarmFields)
        return false;
    m_IsLockedFillFarmFields = true;
    return true;
}

void CAIFarmBuilder::UpgradeBuildings()
{
    // TODO: comes with the issue "Computer player farms".
}

bool CAIFarmBuilder::CreateFarmArea(int32 a1, int32 a2, int32 a3, CKIModule* a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player farms".
    return false;
}

bool CAIFarmBuilder::FindRiverRessourceObject(const CAIScriptReference& a1, int32 a2, const CAIScriptReference& a3, const CAIScriptReference& a4, const CAIScriptReference& a5)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    (void)a5;
    // TODO: comes with the issue "Computer player farms".
    return false;
}

int32 CAIFarmBuilder::BuildFarm(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player farms".
    return -1;
}

void CAIFarmBuilder::BuildMine(int32 a1, int32 a2, int32 a3, int32 a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player farms".
}

int32 CAIFarmBuilder::BuildProduction1P(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player farms".
    return -1;
}

bool CAIFarmBuilder::FindNewMine(int32 a1, int32 a2, const CAIScriptReference& a3, const CAIScriptReference& a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player farms".
    return false;
}

void CAIFarmBuilder::BuildWaterRessourceObject(int32 a1, int32 a2, int32 a3, int32 a4, int32 a5)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    (void)a5;
    // TODO: comes with the issue "Computer player farms".
}

void CAIFarmBuilder::CheckStopProduction(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player farms".
}

void CAIFarmBuilder::AddResourceRating(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player farms".
}

int32 CAIFarmBuilder::CreateFarmAreaAt(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player farms".
    return 0;
}

int32 CAIFarmBuilder::ProoveWarehouseInDistance(int32 a1, int32 a2, int32 a3, int32 a4, int32 a5)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    (void)a5;
    // TODO: comes with the issue "Computer player farms".
    return 0;
}

int32 CAIFarmBuilder::RateExpansionPosition(int32 a1, int32 a2, int32 a3, int32 a4, int32 a5, int32 a6)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    (void)a5;
    (void)a6;
    // TODO: comes with the issue "Computer player farms".
    return 0;
}

void CAIFarmBuilder::UpdateFactoryConnection(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player farms".
}

void CAIFarmBuilder::CheckBuildingLevels()
{
    // TODO: comes with the issue "Computer player farms".
}

void CAIFarmBuilder::UpdateFarmConnection(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player farms".
}

int32 CAIFarmBuilder::FillFarmFields(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player farms".
    return 0;
}

void CAIFarmBuilder::BuildRadiusRessource(int32 x, int32 z, int32 guid, int32 referenceHID)
{
    (void)x;
    (void)z;
    (void)guid;
    (void)referenceHID;
    // TODO: comes with the issue "Computer player farms".
}

int32 CAIFarmBuilder::BuildProduction2x1(int32 productionGuid, int32 firstFarmGuid, int32 secondFarmGuid, int32 onlyPreferred)
{
    (void)productionGuid;
    (void)firstFarmGuid;
    (void)secondFarmGuid;
    (void)onlyPreferred;
    // TODO: comes with the issue "Computer player farms".
    return -1;
}

bool CAIPatternBuilder::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player city".
    return true;
}

bool CAIStreetCoordinator::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player city".
    return true;
}

void CAIStreetCoordinator::ConnectBuildingToWarehouse(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player city".
}

bool CAITransportManager::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player fleets".
    return true;
}

void CAITransportManager::UpdateTransportRoutes()
{
    // TODO: comes with the issue "Computer player fleets".
}

int32 CAITransportManager::FindTradeKontor()
{
    // TODO: comes with the issue "Computer player fleets".
    return 0;
}

int32 CAITransportManager::PlanProductTransport(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player fleets".
    return -1;
}

int32 CAITransportManager::AssignTradeRouteID()
{
    // TODO: comes with the issue "Computer player fleets".
    return -1;
}

void CAITransportManager::AddSpecialTransportRoute(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player fleets".
}

void CAITransportManager::LoadProductRoute(int32 a1, int32 a2, int32 a3, int32 a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player fleets".
}

void CAITransportManager::RemoveShip(CKIModule* a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player fleets".
}

void CAITransportManager::SetShipTradeRouteID(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player fleets".
}

void CAITransportManager::UnloadShipAtKontor(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player fleets".
}

void CAITransportManager::ExchangeBasicGoods(int32 a1, int32 a2, CKIModule* a3, int32 a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player fleets".
}

int32 CAITransportManager::GetRouteStopIsland(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player fleets".
    return -1;
}

void CAITransportManager::ActiveTrade(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player fleets".
}

int32 CAITransportManager::GetRouteStopCount(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player fleets".
    return 0;
}

int32 CAITransportManager::GetFreeShip(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player fleets".
    return 0;
}

void CAITransportManager::ServeRouteStop(int32 a1, int32 a2, CKIModule* a3, int32 a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player fleets".
}

int32 CAITransportManager::GetActiveTradeDelayTime()
{
    // TODO: comes with the issue "Computer player fleets".
    return 0;
}

void CAITransportManager::DestroyWarshipInEmergency()
{
    // TODO: comes with the issue "Computer player fleets".
}

bool CAICoastBuilding::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return true;
}

int32 CAICoastBuilding::FindCoastBuildingPosition(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return -1;
}

void CAICoastBuilding::ConnectToCoastWarehouse(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
}

int32 CAICoastBuilding::BuildCoastWaterWarehouse(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return 0;
}

int32 CAICoastBuilding::RateCoastPosition(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return 0;
}

int32 CAICoastBuilding::BuildCoastBuilding(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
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

bool CAIShipGroupManager::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player fleets".
    return true;
}

void CAIShipGroupManager::EscortObject(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player fleets".
}

void CAIShipGroupManager::StopEscort(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player fleets".
}

void CAIShipGroupManager::DoGameTick()
{
    // TODO: comes with the issue "Computer player fleets".
}

bool CAIShipTaskManager::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player fleets".
    return true;
}

void CAIShipTaskManager::DoGameTick()
{
    // TODO: comes with the issue "Computer player fleets".
}

bool CAIIslandPopulationManager::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
    return true;
}

void CAIIslandPopulationManager::PlanResidents(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
}

void CAIIslandPopulationManager::RequestNomadHouses(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player planners, trade and special buildings".
}

void CAIIslandPopulationManager::SetTax(int32 a1)
{
    (void)a1;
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

bool CAIWallBuilder::BuildGates(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIWallBuilder::CheckMilitaryTower(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIWallBuilder::BuildWall(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIHarbourBuilder::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return true;
}

void CAIHarbourBuilder::RequestHarbourBuildings(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
}

void CAIHarbourBuilder::CheckBuildHarbourBuildings(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
}

bool CAIHarbourBuilder::CheckBuildHarbour(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player islands, coast and harbour, ship orders and…".
    return false;
}

bool CAIMilitary::Serialize(CInOut& archive)
{
    (void)archive;
    // TODO: comes with the issue "Computer player military and walls".
    return true;
}

int32 CAIMilitary::ChooseBuildSite(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

bool CAIMilitary::MoveUnitToBase(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::MoveUnitNear(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::MoveToAttackPosition(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::RemoveTactic(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
}

int32 CAIMilitary::RateTarget(int32 a1, int32 a2, int32 a3, int32 a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player military and walls".
    return 0;
}

bool CAIMilitary::IsUnattacked(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::BuildMilitaryUnit(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::SetTacticTarget(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIMilitary::NeedsRegeneration(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::NeedsRetreat(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

int32 CAIMilitary::GetUnitID(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

int32 CAIMilitary::GetTactic(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

bool CAIMilitary::IsTargetInRange(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::SetTacticArguments(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player military and walls".
}

int32 CAIMilitary::FindContestedIsland()
{
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

void CAIMilitary::AddTargetPriority(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player military and walls".
}

void CAIMilitary::SetUnitAutomatism(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIMilitary::HasBaseOnIsland(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::FindNearestRangeUnit(int32 a1, const CAIScriptReference& a2, const CAIScriptReference& a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::QueueMilitaryUnitOrder(int32 a1, int32 a2, int32 a3, int32 a4)
{
    (void)a1;
    (void)a2;
    (void)a3;
    (void)a4;
    // TODO: comes with the issue "Computer player military and walls".
}

int32 CAIMilitary::GetTacticArgument2(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

int32 CAIMilitary::GetHIDOfUnitID(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return 0;
}

bool CAIMilitary::IsOnIslandWithoutBase(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::MoveUnitToOpenWater(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::AttackIfInRange(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::BuildMilitaryTowerProtection(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
}

void CAIMilitary::ChooseStrategicTargetIsland()
{
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIMilitary::HasActiveCooldown(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::CollectUnitsWithoutTactic(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
}

void CAIMilitary::DisbandUnitOverLimit()
{
    // TODO: comes with the issue "Computer player military and walls".
}

int32 CAIMilitary::CountUnits(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return 0;
}

int32 CAIMilitary::GetTacticTarget(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return 0;
}

bool CAIMilitary::IsWaterUnit(int32 a1)
{
    (void)a1;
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

void CAIMilitary::DecayTargetPriorities(int32 a1, int32 a2)
{
    (void)a1;
    (void)a2;
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIMilitary::IsNearOwnBase(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

void CAIMilitary::CollectTargets(int32 a1, int32 a2, int32 a3)
{
    (void)a1;
    (void)a2;
    (void)a3;
    // TODO: comes with the issue "Computer player military and walls".
}

bool CAIMilitary::IsRangeCombatUnit(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

bool CAIMilitary::IsShipOrOwnArmy(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return false;
}

int32 CAIMilitary::GetTacticArgument(int32 a1)
{
    (void)a1;
    // TODO: comes with the issue "Computer player military and walls".
    return -1;
}

bool CAIMilitary::MoveUnitToIsland(int32 a1)
{
    (void)a1;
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

CAIRouteRecord* CAITransportManager::FindRoute(int32 tradeRouteID)
{
    for (CAIRouteRecord& route : m_Routes)
        if (route.m_TradeRouteID == tradeRouteID)
            return &route;
    return nullptr;
}

const CAIRouteRecord* CAITransportManager::GetRouteAt(int32 index) const
{
    return index >= 0 && index < static_cast<int32>(m_Routes.size()) ? &m_Routes[static_cast<size_t>(index)] : nullptr;
}

const CProfileDataShipFight* CAIShipGroupManager::GetShipFightProfile() const
{
    const CProfileDataContainer* profile = m_Owner ? m_Owner->GetProfile() : nullptr;
    return profile ? profile->GetShipFight() : nullptr;
}
