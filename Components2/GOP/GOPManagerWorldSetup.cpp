// World set-up of the object manager: sizing every grid, registry and planner
// to a new world, the open sea as island 0, the per-island steps the world
// loader runs, and the tile-grid alignment of the build tools.

#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/WallNetwork.h"
#include "Components2/GOP/TerritoryRecord.h"
#include "al/ALImplementation.h"
#include "al/ALInfluence.h"
#include "al/ALTerrain.h"
#include "al/ALTerritory.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"
#include "engine/base/AreaShape.h"
#include "engine/base/FixedPoint.h"
#include "engine/services/MemoryLog.h"
#include "pathplanner/FastQuadTopology.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int32 kRegistryCellTiles = 8;
constexpr int32 kStreetCellTiles = 16;
constexpr float kTerrainBaseHeight = -4.0f;
constexpr int64 kHalfTile = 2048;
constexpr int64 kTile = 4096;

void LogFootprint(const char* text)
{
    CMemoryLog::Instance().LogFootprint(text, false);
}

// Footprint width and depth in whole tiles from the variation's footprint
// bounds: twice the largest x (z), shifted down to tiles.
bool GetFootprintTiles(int32 guid, int32 variation, int64& width, int64& depth)
{
    CGUIDVariation* record = GetGUIDVariation(guid, variation);
    if (!record)
        return false;
    CAreaShape footprint = record->GetBuildBlockerRect();
    width = (2 * footprint.GetMaxX()) >> 12;
    depth = (2 * footprint.GetMaxZ()) >> 12;
    return true;
}

bool IsOdd(int64 value)
{
    return (value & 1) != 0;
}

// The coordinate on its tile: centre for an offset of half a tile, nearest
// corner for 0.
int64 AlignToTile(int64 value, int64 offset)
{
    const int64 whole = (value >> 12) << 12;
    const int64 fraction = value - whole;
    return fraction >= kHalfTile ? whole + kTile - offset : whole + offset;
}

} // namespace

void CGOPManager::InitWorld(int32 width, int32 height, int32 terrain1, int32 terrain2, int32 terrain3)
{
    m_Width = width;
    m_Height = height;
    const RECT world {0, 0, width, height};
    for (CBaseObjectManager* registry : m_Registries)
        registry->Init(world);

    if (CALTerrain* terrain = CALImplementation::GetTerrain(m_GameInterface))
        terrain->CreateTerrain(width, height, kTerrainBaseHeight, static_cast<uint16>(terrain1), terrain2, terrain3);
    LogFootprint("GOP: CreateTerrain");

    m_GRIDManager->Init(width, height);
    m_GRIDClipper->SetCellGrid(width, height, kRegistryCellTiles, kRegistryCellTiles);
    m_StreetBuilder->Init(kStreetCellTiles, width, height);
    m_HarbourManager->SetWorldSize(width, height);
    m_HarbourPositions.Resize(width, height);
    LogFootprint("InitWorld");

    m_WorldInitialised = true;
    if (!GetIsland(0, false)) {
        CIslandRecord* sea = GetIsland(0, true);
        sea->InitArea(CZQString("Das weite Meer"), CZQString(""), width, height);
        InitIsland(sea);
    }

    InitPathplanner(width, height);
    m_Pathplanner.ResizeStreetGraphs(2);
    LogFootprint("CGOPManager::InitWorld");

    OnGameStart();
    m_GroundTopology->Create(width, height);
}

void CGOPManager::InitIsland(CIslandRecord* island)
{
    if (!island)
        return;
    // An island file loaded on its own brings the size of its world.
    if (!m_WorldInitialised)
        InitWorld(island->GetWidth(), island->GetHeight(), 0, 0, 4);
    if (island->GetType() != 4)
        EnsureGameIsland(island->GetID(), island->GetWidth(), island->GetHeight());
    char line[32];
    std::snprintf(line, sizeof(line), "init island %d", island->GetID());
    LogFootprint(line);
}

void CGOPManager::ResetWorld()
{
    // Objects of a world loaded before would stand twice beside the new
    // world's: they go first, with their territory and groups. The manager
    // lives on, so removals after the load work normally again.
    bool holdsObjects = false;
    for (CBaseObjectManager* registry : m_Registries)
        holdsObjects = holdsObjects || (registry && registry->GetObjectCount() > 0);
    if (holdsObjects) {
        ReleaseAllObjects();
        m_ReleasingAll = false;
        CompactTerritories();
        for (const auto& [island, records] : m_OwnerData) {
            (void)island;
            for (const CTerritoryRecord& record : records)
                CALTerritoryLayer::GetInstance().RemoveTerritoryCircle(record.m_PlayerID, record.m_Display);
        }
        m_OwnerData.clear();
        m_TerritoryIndexes.clear();
        m_HighlightedInfluenceTiles.clear();
        if (CALInfluence* influence = CALImplementation::GetInfluence(m_GameInterface))
            influence->Reset();
        ObjectGroups.clear();
    }
    delete m_GRIDClipper;
    m_GRIDClipper = nullptr;
    delete m_GRIDManager;
    m_GRIDManager = nullptr;
    m_IslandManager.Clear();
    m_GRIDManager = new CGRIDManager();
    m_GRIDClipper = new CGRIDClipper(m_GRIDManager);
    m_WorldInitialised = false;
    // The loader owns the world until the first tick; the new world's
    // scenery is numbered from the start again.
    ClaimWorldThread();
    m_SceneryIDCounter = kSceneryHIDBase;
    SnapPartner.clear();
    ObjectNames.clear();
    m_NameToHIDMap.clear();
    m_ObjectIntValues.clear();
}

void CGOPManager::PrepareIslandsAfterLoad()
{
    // Only an editing world computes river outlines; a game takes them from the files.
    if (IsEditorManager()) {
        for (const auto& entry : m_IslandManager.GetIslands())
            entry.second->ComputeAllRiverGeometry();
    }
    m_GRIDClipper->UpdateRivers();
}

void CGOPManager::ActivateIslandsAfterLoad()
{
    for (const auto& entry : m_IslandManager.GetIslands()) {
        if (entry.first != 0)
            entry.second->BuildDiscoveryZone();
    }
}

void CGOPManager::MarkHarbourPositions(CIslandRecord* island)
{
    if (!island || m_Width <= 0 || m_Height <= 0)
        return;
    std::vector<CIslandObjectPosition> positions;
    island->GetObjectPositions(kCoastBuildingPositionKind, positions);
    for (const CIslandObjectPosition& entry : positions) {
        const int64 tileX = entry.m_Position.m_x >> 12;
        const int64 tileZ = entry.m_Position.m_z >> 12;
        const int64 x0 = std::max<int64>(tileX - 2, 0);
        const int64 x1 = std::min<int64>(tileX + 1, m_Width - 1);
        const int64 z0 = std::max<int64>(tileZ - 2, 0);
        const int64 z1 = std::min<int64>(tileZ + 1, m_Height - 1);
        for (int64 z = z0; z <= z1; ++z)
            for (int64 x = x0; x <= x1; ++x)
                m_HarbourPositions.SetBit(static_cast<int32>(x), static_cast<int32>(z), true);
    }
}

void CGOPManager::SetWorldFile(const CZQStringW& fileName, int32 value1, int32 value2)
{
    if (&fileName != &m_WorldFileName)
        m_WorldFileName = fileName;
    m_WorldFileValues[0] = value1;
    m_WorldFileValues[1] = value2;
}

void CGOPManager::SnapToGrid(int32 guid, int32 variation, int64 direction, CFixedVector3& position)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    // Such objects snap to other objects instead.
    if (object && object->GetSnapToGUID() != 0)
        return;
    direction = FixedNormalizeAngle(direction);

    int64 offsetX = kHalfTile;
    int64 offsetZ = kHalfTile;
    int64 width = 0;
    int64 depth = 0;
    if (!IsSpecialGUIDRange(guid)) {
        offsetX = 0;
        offsetZ = 0;
        if (GetFootprintTiles(guid, variation, width, depth)) {
            if (direction == kFixedDegrees90 || direction == -kFixedDegrees90) {
                offsetX = IsOdd(depth) ? kHalfTile : 0;
                offsetZ = IsOdd(width) ? kHalfTile : 0;
            } else if (direction == 0 || direction == kFixedDegrees180) {
                offsetX = IsOdd(width) ? kHalfTile : 0;
                offsetZ = IsOdd(depth) ? kHalfTile : 0;
            }
        }
    }
    position.m_x = AlignToTile(position.m_x, offsetX);
    position.m_z = AlignToTile(position.m_z, offsetZ);
}

void CGOPManager::GetGridOffsets(int32 guid, int32 variation, int64 direction, int64& offsetX, int64& offsetZ)
{
    int64 width = 0;
    int64 depth = 0;
    if (!GetFootprintTiles(guid, variation, width, depth))
        return;
    // Compared as given: only these two spellings of a quarter turn exchange the sides.
    const bool turned = direction == kFixedDegrees90 || direction == 3 * kFixedDegrees90;
    const int64 alongX = turned ? depth : width;
    const int64 alongZ = turned ? width : depth;
    if (IsOdd(alongX))
        offsetX = kHalfTile;
    if (IsOdd(alongZ))
        offsetZ = kHalfTile;
}
